#pragma once

#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "app/control_routes.h"
#include "app/display_platform.h"
#include "app/game_storage.h"
#include "app/scan_key.h"
#include "app/settings_values.h"
#include "app/settings_window.h"
#include "app/shell.h"
#include "executor/hold_gate.h"
#include "locator/minimap_scan.h"
#include "portal/handlers.h"
#include "solver/aim_state.h"
#include "ui/rendering.h"
#include "windread/tesseract_reader.h"

class QDialog;
class QWebEngineView;

namespace net {
class CookieBridge;
class HttpClient;
}  // namespace net

namespace platform {
class GlobalHotKey;
class HoldCanceller;
class PumpingWaiter;
class SecretStore;
class ThreadPriority;
}  // namespace platform

namespace ui {
class InProgramHotKey;
class KeySender;
class QtUi;
class WebViewCapture;
}  // namespace ui

namespace app {

class AccountMemory;
class MainWindow;
class OverlayLayer;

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
    // The session the program runs in (whether X is XWayland).
    DisplayEnvironment display;
    // Makes the sender of SPACE into the game view; unset: the web view's own. Tests
    // record the keys through it, on their way to the page.
    std::function<std::unique_ptr<ui::KeySender>(QWebEngineView*)> keySender;
    // How the window and the game view draw (applied before the application object).
    ui::RenderingPlan rendering;
    // Where the game's pages keep their storage; empty (tests): nothing is kept.
    GameStorage gameStorage;
    // The key that starts a scan.
    QKeyCombination scanKey = kDefaultScanKey;
    // The settings file asks for no WebGL (the drawing itself is `rendering`).
    bool softwareDrawing = false;
    // Where the game shows its wind, in game view pixels; nothing: no wind is read.
    std::optional<QRect> windArea;
    // How long the wind box keeps the keys after the last key typed into it.
    std::chrono::milliseconds windTypingPause{1500};
    // The addresses the command line gave: the settings cannot change them this run.
    SettingsLocks commandLine;
};

// The program-wide values the handlers share.
struct ProgramState {
    solver::AimState aim;
    portal::PortalState portal;  // serverNumber, loggedIn
    locator::ScanFlags scan;     // scanBusy, and Escape's request to stop
    // Set when MainWindow is closing: long-running handlers (scan, key hold) end.
    bool closing = false;
};

// Beside the game view when its page's renderer ended by itself.
extern const QString kRendererEndedNote;

// One display frame of the primary screen (60 per second when it does not say).
std::chrono::nanoseconds displayFrameInterval();

// Owns the windows, the window interface and the program-wide state, and wires
// every control event to its handler.
class Program : public QObject {
    Q_OBJECT
public:
    explicit Program(Config config, QObject* parent = nullptr);
    ~Program() override;

    // Creates the main window (centred, then initialised) and shows it. The game
    // view starts once the window has been painted (startGameView).
    void start();
    // Gives the game view its page and shows the start page in it: the web
    // engine's first start. Runs once, after the window's first paint, at the
    // latest kGameViewStartLimit after start(), or before a login needs the view.
    void startGameView();
    bool gameViewStarted() const { return gameViewStarted_; }
    // The first and longest part of startGameView, the web engine's own start;
    // the rest follows at the next turn of the event loop, so that input that
    // arrived meanwhile is answered in between.
    void startWebEngine();
    static constexpr std::chrono::milliseconds kGameViewStartLimit{1000};
    // A second start of the program asked for the window: shown, raised, active.
    void bringToFront();

    // The system asks the program to end (log-out, Ctrl+C, a closed terminal): it
    // ends as after a close of the main window, also from inside a message box or
    // the help window, and the event loop ends.
    void endOnRequest();

    MainWindow* mainWindow() const { return main_.get(); }
    OverlayLayer* overlay() const { return overlay_; }
    ui::QtUi& ui() const { return *ui_; }
    ProgramState& state() { return state_; }

    // Keeps what would stretch a running SPACE hold until the key is up.
    const executor::HoldGate& holdGate() const { return holdGate_; }
    const AccountMemory& accounts() const { return *accounts_; }
    // Where the scan reads the wind, in game view pixels; nothing: it reads none.
    std::optional<QRect> windArea() const { return settings_.windArea; }

    // Opens the settings window and returns once it closed (a nested event loop).
    void openSettings();
    // The user asked in the settings to clear the game's stored data: main() does it
    // once the web engine is gone.
    bool clearGameDataAtExit() const { return clearGameDataAtExit_; }

protected:
    // Escape, whichever of the program's windows has the keyboard focus, stops a
    // running scan.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Creates the overlay (hidden) and points the capture at its place; the
    // shell's start sequence calls it at its turn.
    void openOverlay();
    // The web engine's own start, as the drawing says; once.
    void startEngineOnce();
    // Moves the main window down or right as far as its title bar needs to be on
    // the screen.
    void keepTitleBarOnScreen();
    void wireCanvas();
    void createPortalServices();
    void restoreLoginRow();
    void rememberLoginRow(const QString& userName);
    // The scan key from both sources; says where the global key reaches.
    ScanKeyReach registerHotKey();
    // Takes the chosen scan key, globally where granted and in the program, and
    // says where it reaches; releaseScanKey gives it back while the user picks one.
    ScanKeyReach takeScanKey();
    void releaseScanKey();
    SettingsApplied applySettings(const SettingsValues& before, const SettingsValues& after,
                                  bool clearGameData);
    // The one handler of the scan key, however the press arrived.
    void onF3();
    // Every control event of the windows to its handler, in one table.
    void routeControlEvents();
    void login();
    // The login's button and Return in the password box: a login, or while one
    // runs, its stop (the button) or a note that it runs.
    void onLoginAsked(ui::Control from);
    // Stops a login that runs; false when none does.
    bool stopLogin();
    // The login row while a login runs: its button says 取消, the fields wait.
    void showLoginRunning(bool running);
    void openHelp();
    // Shows `window` modal until it closes, then deletes it; its exec() result.
    int runModal(QDialog* window);
    // After a modal window: the main window active again, the keys to the game.
    void backToTheGame();
    void onClosing();
    locator::ScanServices scanServices();
    // Marks the wind area on a picture of the game view, over `owner`.
    std::optional<QRect> markWindArea(const std::optional<QRect>& current, QWidget* owner);
    // The wind area in screen coordinates; empty when none is set.
    QRect windAreaOnScreen() const;
    // What the capture keeps current: the overlay's scan area and the wind area.
    void watchScanAreas();
    // The wind reader's model loads on a thread of its own, so that the window
    // goes on; started when the window is up (or at the first use), taken at the
    // first use, waiting only for what is left of the load.
    void startLoadingWindReader();
    // The wind reader; null when its model is missing (said once beside the
    // wind box).
    windread::DigitReader* windReader();

    Config config_;
    ProgramState state_;
    std::unique_ptr<MainWindow> main_;
    OverlayLayer* overlay_ = nullptr;  // owned by the main window
    std::unique_ptr<ui::QtUi> ui_;
    std::unique_ptr<net::HttpClient> http_;
    std::unique_ptr<portal::PortalServices> portal_;
    std::unique_ptr<ui::WebViewCapture> capture_;
    std::future<std::unique_ptr<windread::TesseractReader>> windReaderLoad_;
    std::unique_ptr<windread::TesseractReader> windReader_;
    net::CookieBridge* cookies_ = nullptr;  // owned by the game view, once started
    bool gameViewStarted_ = false;
    bool engineStarted_ = false;
    std::unique_ptr<platform::GlobalHotKey> hotKey_;
    std::unique_ptr<QObject> closeWatch_;  // the close button while a modal window is open
    std::unique_ptr<ui::InProgramHotKey> inProgramKey_;
    std::unique_ptr<platform::HoldCanceller> holdCanceller_;
    std::unique_ptr<platform::PumpingWaiter> waiter_;      // holds
    std::unique_ptr<platform::PumpingWaiter> scanWaiter_;  // scan passes
    std::unique_ptr<ui::KeySender> keys_;
    std::unique_ptr<platform::ThreadPriority> holdPriority_;  // real-time during a hold
    // The store goes after the accounts that use it.
    std::unique_ptr<platform::SecretStore> secrets_;
    std::unique_ptr<AccountMemory> accounts_;
    executor::HoldGate holdGate_;
    ControlRoutes routes_;
    bool swallowEscapeRelease_ = false;  // its press stopped a scan or a login
    bool loginRunning_ = false;
    // What the settings file holds for the next start (the scan key applies now).
    SettingsValues settings_;
    bool clearGameDataAtExit_ = false;
};

}  // namespace app
