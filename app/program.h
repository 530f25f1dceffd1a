#pragma once

#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <memory>
#include <optional>

#include "portal/handlers.h"
#include "solver/aim_state.h"

namespace platform {
class CookieBridge;
class GlobalHotKey;
class HoldCanceller;
class HttpClient;
class KeySender;
class PumpingWaiter;
class QtUi;
class ScreenCapture;
}  // namespace platform

namespace app {

class MainWindow;
class OverlayWindow;

// The three addresses the program talks to, and where it remembers the login row.
struct Config {
    QUrl startPage;
    QString accountServiceHost;  // host[:port], HTTPS
    QString gamePortalHost;      // host[:port], HTTP
    // The user's settings file: the login row is filled from it at start and stored
    // in it after a successful login. Empty: nothing is remembered.
    QString settingsFile;
    // Tests only: trust for a test account service instead of the system's.
    std::optional<QSslConfiguration> testTls;
    // Tests only: a folder for the saved page and the login dump.
    QString dataFolder;
};

// The program-wide values the handlers share.
struct ProgramState {
    solver::AimState aim;
    portal::PortalState portal;  // serverNumber, loggedIn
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
    void wirePortal();
    void restoreLoginRow();
    void rememberLoginRow(const QString& userName);
    void registerHotKey();
    void wireAttacks();
    void openHelp();
    void onClosing();

    Config config_;
    ProgramState state_;
    std::unique_ptr<MainWindow> main_;
    OverlayWindow* overlay_ = nullptr;  // owned by the main window
    std::unique_ptr<platform::QtUi> ui_;
    std::unique_ptr<platform::HttpClient> http_;
    std::unique_ptr<portal::PortalServices> portal_;
    std::unique_ptr<platform::ScreenCapture> capture_;
    std::unique_ptr<platform::GlobalHotKey> hotKey_;
    std::unique_ptr<platform::HoldCanceller> holdCanceller_;
    std::unique_ptr<platform::PumpingWaiter> waiter_;
    std::unique_ptr<platform::KeySender> keys_;
    bool overlayShownBeforeMinimise_ = false;
};

}  // namespace app
