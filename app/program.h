#pragma once

#include <QObject>
#include <QUrl>

#include <memory>

#include "solver/aim_state.h"

namespace platform {
class QtUi;
}

namespace app {

class MainWindow;
class OverlayWindow;

// Build-time configuration: the three addresses the program talks to.
struct Config {
    QUrl startPage;
    QString accountServiceHost;  // host[:port], HTTPS
    QString gamePortalHost;      // host[:port], HTTP
};

// The program-wide values the handlers share.
struct ProgramState {
    solver::AimState aim;
    int serverNumber = 0;
    bool loggedIn = false;
    bool scanBusy = false;
    // Set when MainWindow is closing: long-running handlers (scan, key hold) end.
    bool closing = false;
};

// Owns the windows, the window interface and the program-wide state, and wires
// every control event to its handler.
class Program : public QObject {
    Q_OBJECT
public:
    explicit Program(Config config, QObject* parent = nullptr);
    ~Program() override;

    // Creates the main window (centred, then initialised) and shows it.
    void start();

    MainWindow* mainWindow() const { return main_.get(); }
    OverlayWindow* overlay() const { return overlay_; }
    platform::QtUi& ui() const { return *ui_; }
    ProgramState& state() { return state_; }

private:
    void openOverlay();
    void wireShell();
    void wireAiming();
    void openHelp();
    void onClosing();

    Config config_;
    ProgramState state_;
    std::unique_ptr<MainWindow> main_;
    OverlayWindow* overlay_ = nullptr;  // owned by the main window
    std::unique_ptr<platform::QtUi> ui_;
    bool overlayShownBeforeMinimise_ = false;
};

}  // namespace app
