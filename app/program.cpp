#include "app/program.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>

#include "aiming/wind.h"
#include "app/account_memory.h"
#include "app/addresses.h"
#include "app/area_picker.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/overlay_layer.h"
#include "app/settings_file.h"
#include "app/shell.h"
#include "app/startup.h"
#include "executor/attack_buttons.h"
#include "locator/marking.h"
#include "locator/minimap_scan.h"
#include "net/cookie_bridge.h"
#include "net/game_profile.h"
#include "net/http_client.h"
#include "net/untrusted_page.h"
#include "platform/close_request.h"
#include "platform/hotkey.h"
#include "platform/precise_wait.h"
#include "platform/private_files.h"
#include "platform/secret_store.h"
#include "portal/server_groups.h"
#include "ui/in_program_hotkey.h"
#include "ui/qt_ui.h"
#include "ui/web_view_capture.h"
#include "ui/webview_key_sender.h"

namespace app {

using ui::Control;
using ui::Window;

const QString kRendererEndedNote = QStringLiteral(
    "游戏页面意外结束了（它可能用尽了内存），程序仍在运行。重新登录即可载入新的游戏页面。");

// The keyring's service name for the passwords of remembered accounts.
const QString kKeyringService = QStringLiteral("morvath-aid");

std::chrono::nanoseconds displayFrameInterval() {
    double hz = 60.0;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Some servers report 0 or nonsense; keep the usual rate then.
        const double reported = screen->refreshRate();
        if (reported >= 20.0 && reported <= 500.0) {
            hz = reported;
        }
    }
    return std::chrono::nanoseconds(static_cast<long long>(1e9 / hz));
}

Program::Program(Config config, QObject* parent) : QObject(parent), config_(std::move(config)) {
    settings_.scanKey = config_.scanKey;
    settings_.startPage = config_.startPage.toString();
    settings_.accountHost = config_.accountServiceHost;
    settings_.portalHost = config_.gamePortalHost;
    settings_.softwareDrawing = config_.softwareDrawing;
    settings_.windArea = config_.windArea;
}

Program::~Program() {
    qApp->removeEventFilter(this);
    accounts_.reset();
    hotKey_.reset();
    inProgramKey_.reset();
    if (portal_) {
        portal::removeLoginFiles(*portal_);
    }
    ui_.reset();
    main_.reset();
}

// Read top to bottom, this is the order of dependence: every object is made
// before the first one that uses it, and no handler is wired before what it uses.
void Program::start() {
    // The main window and the interface the handlers reach it through.
    main_ = std::make_unique<MainWindow>(!config_.rendering.softwareWindow);
    ui_ = std::make_unique<ui::QtUi>(main_.get(), main_->controls());

    // The remembered accounts and their keyring.
    secrets_ = platform::makeSecretStore(kKeyringService);
    accounts_ = std::make_unique<AccountMemory>(*ui_, *secrets_, config_.settingsFile);

    // The SPACE hold: its cancel on close, its waiter and the key sender. Pacing a
    // scan needs no sub-millisecond end, and costs less without it.
    holdCanceller_ = std::make_unique<platform::HoldCanceller>();
    waiter_ = std::make_unique<platform::PreciseWaiter>(*holdCanceller_);
    scanWaiter_ =
        std::make_unique<platform::PreciseWaiter>(*holdCanceller_, platform::coarseWaitTuning());
    keys_ = config_.keySender ? config_.keySender(main_->gameView())
                              : std::make_unique<ui::WebViewKeySender>(main_->gameView());
    // The hold waits and sends on this (the window) thread: real-time for the
    // hold's length, so a busy machine cannot make the release late.
    holdPriority_ = platform::makeRealtimePriority();

    // The login's HTTP client; its cookies are shared with the game view once that
    // starts.
    createPortalServices();

    // The scan reads the game view under the overlay; once the overlay is open
    // (initMainWindow below), the capture keeps a copy of that area current
    // (out of every frame with OpenGL; drawn in software, once the page has
    // settled), which makes the first F3 as quick as the next.
    capture_ = std::make_unique<ui::WebViewCapture>(main_->gameView());

    // Every event to its handler: the close, presses on the overlay canvas, the
    // controls' table.
    connect(main_.get(), &MainWindow::closing, this, &Program::onClosing);
    connect(main_.get(), &MainWindow::settingsAsked, this, [this] {
        holdGate_.runOrDefer(executor::Deferred::Settings, [this] { openSettings(); });
    });
    wireCanvas();
    routeControlEvents();

    // Centred on the screen, then initMainWindow raises it by 15 pixels.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const QSize size = MainWindow::kOuterSize;
        main_->move((s.width() - size.width()) / 2, (s.height() - size.height()) / 2);
    }
    ShellHooks hooks;
    hooks.openOverlay = [this] { openOverlay(); };
    hooks.registerHotKey = [this] { return registerHotKey(); };
    hooks.scanKeyName = scanKeyName(settings_.scanKey);
    initMainWindow(*ui_, hooks, state_.portal.serverNumber);
    keepTitleBarOnScreen();
    restoreLoginRow();
    accounts_->start(state_.portal.serverNumber);

    qApp->installEventFilter(this);
    // The game's keys (SPACE, the arrows, N) go to the page from the start. Left
    // alone, Qt hands the focus to the first control that takes keys, the server
    // list, where SPACE opens the list and the arrows change the server group.
    ui_->focusGameView();
    // The web engine starts once the window is on the screen, so the window comes
    // first; a window that is never painted (started minimised) gets it anyway.
    connect(main_.get(), &MainWindow::firstPainted, this, &Program::startWebEngine,
            Qt::QueuedConnection);
    QTimer::singleShot(kGameViewStartLimit, this, &Program::startWebEngine);
    main_->show();
    // The close button closes, also while a message or the help is open: the
    // window goes first (its clean-up runs), then the window that blocked it.
    closeWatch_ = platform::watchBlockedCloseRequests(main_->windowHandle(), [this] {
        if (!main_ || state_.closing) {
            return;
        }
        main_->close();
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (!modal->close()) {
                break;
            }
        }
    });
}

void Program::keepTitleBarOnScreen() {
    // A screen shorter than the window (1920 × 1080 at scale 1.5) would put the
    // title bar above it, where the window can no longer be moved: its top and
    // left stay inside the screen's free area, and the bottom goes off it instead.
    QScreen* screen = main_->screen();
    if (!screen) {
        return;
    }
    const QRect free = screen->availableGeometry();
    const QPoint at = main_->pos();
    const QPoint kept(std::max(at.x(), free.left()), std::max(at.y(), free.top()));
    if (kept != at) {
        main_->move(kept);
    }
}

void Program::startWebEngine() {
    if (gameViewStarted_ || state_.closing || !main_) {
        return;
    }
    startEngineOnce();
    QMetaObject::invokeMethod(this, &Program::startGameView, Qt::QueuedConnection);
}

void Program::startEngineOnce() {
    if (!engineStarted_) {
        engineStarted_ = true;
        ui::startWebEngine(config_.rendering);
    }
}

void Program::startGameView() {
    if (gameViewStarted_ || state_.closing || !main_) {
        return;
    }
    gameViewStarted_ = true;
    // A login that needs the view before the window was painted comes here first:
    // the engine must start as the drawing says before the view makes its first widget.
    startEngineOnce();
    // The game's own storage lasts between starts when its folders can be used;
    // otherwise this run keeps nothing, and says so.
    const QString storageProblem =
        config_.gameStorage.data.isEmpty() ? QString() : prepareGameStorage(config_.gameStorage);
    const bool keep = !config_.gameStorage.data.isEmpty() && storageProblem.isEmpty();
    QWebEngineProfile* profile =
        keep ? net::makeGameProfile(config_.gameStorage.data, config_.gameStorage.cache, this)
             : net::makeGameProfile({}, {}, this);
    net::UntrustedPage* page = main_->startGameView(profile);
    if (!storageProblem.isEmpty()) {
        ui_->showNote(Control::GameView, storageProblem);
    }
    // A page that kept the view busy was ended: the user learns why it went.
    connect(page, &net::UntrustedPage::unresponsivePageEnded, this, [this] {
        ui_->showNote(Control::GameView, QStringLiteral("上一个页面没有响应，已将其结束。"));
    });
    // One that crashed, or took so much memory that the system ended it, leaves a
    // grey view: the player learns why, and what brings a page back.
    connect(page, &net::UntrustedPage::rendererEnded, this,
            [this] { main_->showGameViewNote(kRendererEndedNote); });
    connect(page, &QWebEnginePage::loadStarted, main_.get(), &MainWindow::hideGameViewNote);
    // The view's cookies from the login's, and back: the bridge copies what the
    // client holds by now.
    cookies_ =
        net::shareCookiesWithView(main_->gameView(), http_->cookieJar(), {config_.gamePortalHost});
    page->showStartPage(startPageNamingScanKey(config_.startPage, scanKeyName(settings_.scanKey)));
    ui_->focusGameView();
    // The wind reader's model takes a tenth of a second to load: loaded now,
    // beside the window, rather than at the first scan.
    if (settings_.windArea) {
        startLoadingWindReader();
    }
}

void Program::bringToFront() {
    if (!main_ || state_.closing) {
        return;
    }
    if (main_->isMinimized()) {
        main_->showNormal();
    }
    main_->show();
    main_->raise();
    main_->activateWindow();
}

bool Program::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Meant for the scan, not for the game or a dialog: its release goes
        // nowhere either.
        if (type == QEvent::KeyPress && (locator::stopScan(state_.scan) || stopLogin())) {
            swallowEscapeRelease_ = true;
            return true;
        }
        if (type == QEvent::KeyRelease && swallowEscapeRelease_) {
            swallowEscapeRelease_ = false;
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

locator::ScanServices Program::scanServices() {
    const QRect wind = windAreaOnScreen();
    return {*capture_, *scanWaiter_, displayFrameInterval(), wind,
            wind.isEmpty() ? nullptr : windReader()};
}

std::optional<QRect> Program::markWindArea(const std::optional<QRect>& current, QWidget* owner) {
    if (!main_ || state_.closing) {
        return std::nullopt;
    }
    QWidget* view = main_->gameView();
    const QImage picture = capture_->grab(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
    // The capture keeps the scan's areas current again.
    watchScanAreas();
    if (picture.isNull()) {
        ui_->messageBox(
            QStringLiteral("无法读取游戏画面。\n请等游戏页面显示出来后再框选风力位置。"));
        return std::nullopt;
    }
    AreaPicker picker(picture, current, owner);
    if (picker.exec() != QDialog::Accepted || state_.closing) {
        return std::nullopt;
    }
    return picker.area();
}

QRect Program::windAreaOnScreen() const {
    if (!settings_.windArea || !main_) {
        return {};
    }
    const QRect area = *settings_.windArea;
    return {main_->gameView()->mapToGlobal(area.topLeft()), area.size()};
}

void Program::watchScanAreas() {
    if (!overlay_) {
        return;
    }
    const QRect wind = windAreaOnScreen();
    // One area for both, so that a scan reads them from one frame.
    capture_->watch(wind.isEmpty() ? overlay_->scanArea() : overlay_->scanArea().united(wind));
}

void Program::startLoadingWindReader() {
    if (!windReader_ && !windReaderLoad_.valid()) {
        windReaderLoad_ = std::async(std::launch::async, [] {
            return std::make_unique<windread::TesseractReader>(TESSERACT_DATA_DIR);
        });
    }
}

windread::DigitReader* Program::windReader() {
    if (!windReader_) {
        startLoadingWindReader();
        windReader_ = windReaderLoad_.get();
        if (!windReader_->started()) {
            ui_->showNote(Control::WindBox,
                          QStringLiteral("无法读取风力：缺少文字识别数据（%1/eng.traineddata），"
                                         "请安装 tesseract-ocr-eng 后重启程序。")
                              .arg(QStringLiteral(TESSERACT_DATA_DIR)));
        }
    }
    return windReader_->started() ? windReader_.get() : nullptr;
}

void Program::openOverlay() {
    overlay_ = new OverlayLayer(main_.get(), main_->gameView());
    ui_->attachOverlay(overlay_, overlay_->controls());
    connect(overlay_, &OverlayLayer::placed, this, [this] { watchScanAreas(); });
    watchScanAreas();
}

ScanKeyReach Program::registerHotKey() {
    // While a window of the program has the focus, the key is taken in the program
    // (the global grab, when granted, takes it first; the scan's busy flag would
    // make a second delivery of one press do nothing anyway).
    inProgramKey_ = std::make_unique<ui::InProgramHotKey>(qApp);
    connect(inProgramKey_.get(), &ui::InProgramHotKey::activated, this, &Program::onF3);
    hotKey_ = platform::makeGlobalHotKey();
    connect(hotKey_.get(), &platform::GlobalHotKey::activated, this, &Program::onF3);
    return takeScanKey();
}

ScanKeyReach Program::takeScanKey() {
    inProgramKey_->setKey(settings_.scanKey);
    inProgramKey_->setActive(true);
    // Another program or a second copy may hold the key, or there is no X server.
    if (!hotKey_->registerKey(settings_.scanKey)) {
        return ScanKeyReach::InProgram;
    }
    return runsOnXWayland(QGuiApplication::platformName(), config_.display)
               ? ScanKeyReach::XWindowsOnly
               : ScanKeyReach::Global;
}

void Program::releaseScanKey() {
    hotKey_->unregisterKey();
    inProgramKey_->setActive(false);
}

void Program::openSettings() {
    if (state_.closing || !main_) {
        return;
    }
    SettingsValues current = settings_;
    current.accounts = accounts_->accounts();
    SettingsOffer offer;
    offer.locks = config_.commandLine;
    offer.keyringAvailable = accounts_->keyringAvailable();
    offer.gameDataKept = !config_.gameStorage.data.isEmpty();
    // The key field must see every key, the scan key too.
    releaseScanKey();
    auto* window = new SettingsWindow(
        current, offer,
        [this](const SettingsValues& before, const SettingsValues& after, bool clearGameData) {
            return applySettings(before, after, clearGameData);
        },
        main_.get());
    window->setAreaMarker([this](const std::optional<QRect>& area, QWidget* owner) {
        return markWindArea(area, owner);
    });
    runModal(window);
    if (state_.closing) {
        return;
    }
    ui_->setText(Control::AimingPanel,
                 scanKeyCaption(takeScanKey(), scanKeyName(settings_.scanKey)));
    backToTheGame();
}

SettingsApplied Program::applySettings(const SettingsValues& before, const SettingsValues& after,
                                       bool clearGameData) {
    SettingsApplied applied;
    if (!config_.settingsFile.isEmpty()) {
        applied.problem = storeSettings(config_.settingsFile, settingsChanges(before, after));
        if (!applied.problem.isEmpty()) {
            return applied;
        }
    }
    const QList<Account> forgotten = forgottenAccounts(before, after);
    if (!forgotten.isEmpty()) {
        accounts_->forget(forgotten, state_.portal.serverNumber);
    }
    if (clearGameData && !config_.gameStorage.clearRequest.isEmpty() &&
        !requestClearing(config_.gameStorage)) {
        // Still carried out at a normal end; only a crash before it would keep the data.
        reportProblem(
            QStringLiteral("无法记下清除游戏数据的请求：%1").arg(config_.gameStorage.clearRequest));
    }
    clearGameDataAtExit_ = clearGameDataAtExit_ || clearGameData;
    const bool newKey = after.scanKey != settings_.scanKey;
    settings_ = after;
    settings_.accounts.clear();  // the account memory keeps them
    watchScanAreas();
    if (newKey) {
        // Tried now, so the window can say whether it is global; given back while
        // the window stays open, and taken for good when it closes.
        const ScanKeyReach reach = takeScanKey();
        releaseScanKey();
        const QString name = scanKeyName(after.scanKey);
        ui_->setText(Control::AimingPanel, scanKeyCaption(reach, name));
        if (reach == ScanKeyReach::InProgram) {
            applied.scanKeyNote = QStringLiteral(
                                      "无法把%1设为全局热键（可能已被其他程序占用），"
                                      "只能在本程序窗口内按%1自动定位。")
                                      .arg(name);
        }
    }
    return applied;
}

void Program::onF3() {
    holdGate_.runOrDefer(executor::Deferred::Scan, [this] {
        locator::onF3(*ui_, state_.aim, state_.scan, scanServices(), state_.closing);
    });
}

void Program::wireCanvas() {
    ui::QtUi* ui = ui_.get();
    solver::AimState& aim = state_.aim;
    connect(ui, &ui::QtUi::canvasPressed, this,
            [this, ui, &aim](Qt::MouseButton button, int x, int y) {
                // During a hold, presses wait for the key-up, in order.
                holdGate_.runOrDefer(executor::Deferred::OverlayPress, [ui, &aim, button, x, y] {
                    if (button == Qt::LeftButton) {
                        locator::overlayLeftClick(aim, *ui, x, y);
                    } else if (button == Qt::RightButton) {
                        locator::overlayRightClick(aim, *ui, x, y);
                    }
                });
            });
}

void Program::createPortalServices() {
    net::HttpClientOptions options;
    options.tls = config_.testTls;
    // A login never freezes the window; login() keeps a second one from starting.
    options.inputDuringRequests = true;
    http_ = std::make_unique<net::HttpClient>(options);
    const QString folder =
        config_.dataFolder.isEmpty() ? platform::privateFolderPath() : config_.dataFolder;
    portal_.reset(new portal::PortalServices{*http_, folder, config_.accountServiceHost,
                                             config_.gamePortalHost, [this] {
                                                 if (cookies_) {
                                                     cookies_->waitUntilSynced(2000);
                                                 }
                                             }});
    // What a run that was killed left of its login (the saved page, the login's
    // answer) goes now: nothing of a login outlives the run that made it.
    portal::removeLoginFiles(*portal_);
}

void Program::login() {
    // During a hold the login waits for the key-up.
    holdGate_.runOrDefer(executor::Deferred::Login, [this] {
        if (loginRunning_ || state_.closing) {
            return;
        }
        // The page the login ends on is shown in the game view.
        startGameView();
        const QString userName = ui_->text(Control::UserNameBox);
        // As the login sends it; kept only for the keyring, if the box is ticked.
        const QString password = trimmedSpaces(ui_->text(Control::PasswordBox));
        const int serverNumber = state_.portal.serverNumber;
        showLoginRunning(true);
        // The window keeps answering meanwhile: the login's button and Escape stop it.
        portal::startLogin(*ui_, state_.portal, *portal_);
        const bool stopped = http_->isCancelled();
        loginRunning_ = false;
        if (state_.closing) {
            return;
        }
        http_->allowRequests();
        showLoginRunning(false);
        if (stopped) {
            ui_->showNote(Control::LoginButton, QStringLiteral("已取消登录。"));
        } else if (state_.portal.loggedIn) {
            rememberLoginRow(userName);
            accounts_->afterLogin(serverNumber, trimmedSpaces(userName), password);
        }
    });
}

void Program::onLoginAsked(Control from) {
    if (!loginRunning_) {
        login();
    } else if (from == Control::LoginButton) {
        stopLogin();  // the button says 取消 meanwhile
    } else {
        ui_->showNote(from, QStringLiteral("正在登录，请稍候；按 Esc 或点“取消”可以中止。"));
    }
}

bool Program::stopLogin() {
    if (!loginRunning_) {
        return false;
    }
    http_->stopRequests();
    return true;
}

void Program::showLoginRunning(bool running) {
    loginRunning_ = running;
    ui_->setText(Control::LoginButton,
                 running ? QStringLiteral("取消") : QString::fromUtf8(kLoginButtonText));
    // What the login sends stays as it is until it ends.
    const QString why = running ? QStringLiteral("正在登录…") : QString();
    for (const Control c : {Control::ServerGroupList, Control::UserNameBox, Control::PasswordBox}) {
        ui_->setEnabled(c, !running, why);
    }
    if (running) {
        ui_->showNote(Control::LoginButton, QStringLiteral("正在登录…（按 Esc 或点“取消”中止）"));
    }
}

void Program::restoreLoginRow() {
    if (config_.settingsFile.isEmpty()) {
        return;
    }
    const RememberedLogin row = readRememberedLogin(config_.settingsFile);
    for (const QString& problem : row.problems) {
        reportProblem(problem);
    }
    if (row.serverGroup >= 0) {
        // Like the start's own choice, this raises no item-selected event.
        ui_->setCurrentIndex(Control::ServerGroupList, row.serverGroup);
        state_.portal.serverNumber = portal::kServerGroups[row.serverGroup].value;
    }
    if (!row.userName.isEmpty()) {
        ui_->setText(Control::UserNameBox, row.userName);
    }
}

void Program::rememberLoginRow(const QString& userName) {
    // Only the server group and the user name: the password is never stored.
    if (config_.settingsFile.isEmpty()) {
        return;
    }
    const QString problem =
        storeRememberedLogin(config_.settingsFile, state_.portal.serverNumber, userName);
    if (!problem.isEmpty()) {
        reportProblem(problem);
    }
}

void Program::routeControlEvents() {
    using E = ControlEvent;
    ui::QtUi* ui = ui_.get();
    // The wind: a slider step writes the wind box once (tail wind) or twice (head
    // wind) more after its value, and each write comes back here as ContentChanged
    // of WindBox before it returns, so every written text gets its own refresh.
    const struct {
        ControlEvent event;
        Control control;
        ControlRoutes::Handler handler;
    } table[] = {
        {E::ItemSelected, Control::ServerGroupList,
         [this, ui] {
             portal::onServerSelected(*ui, state_.portal);
             accounts_->offerAccounts(state_.portal.serverNumber);
         }},
        {E::SuggestionPicked, Control::UserNameBox,
         [this] { accounts_->onAccountPicked(state_.portal.serverNumber); }},
        {E::SuggestionForgotten, Control::UserNameBox,
         [this] { accounts_->onAccountForgotten(state_.portal.serverNumber); }},
        {E::Clicked, Control::LoginButton, [this] { onLoginAsked(Control::LoginButton); }},
        {E::ReturnPressed, Control::PasswordBox, [this] { onLoginAsked(Control::PasswordBox); }},
        {E::Clicked, Control::OverlayToggleButton, [ui] { toggleOverlay(*ui); }},
        {E::Clicked, Control::HelpButton,
         [this] { holdGate_.runOrDefer(executor::Deferred::Help, [this] { openHelp(); }); }},

        {E::SliderMoved, Control::WindSlider, [ui] { aiming::onWindSliderChanged(*ui); }},
        {E::Clicked, Control::TailWind, [ui] { aiming::onTailWindClicked(*ui); }},
        {E::Clicked, Control::HeadWind, [ui] { aiming::onHeadWindClicked(*ui); }},
        {E::ContentChanged, Control::WindBox,
         [this, ui] { aiming::onWindTextChanged(state_.aim, *ui); }},
        {E::TypingEnded, Control::WindBox, [ui] { ui->focusGameView(); }},
    };
    for (const auto& route : table) {
        routes_.add(route.event, route.control, route.handler);
    }
    for (const Control button : executor::kAttackButtons) {
        routes_.add(E::Clicked, button, [this, ui, button] {
            executor::onAttackClicked(button, *ui, *keys_, *waiter_, holdGate_, *holdPriority_);
        });
    }

    // The wind is typed between the game's turns: the box keeps the keys while the
    // player types, and gives them back to the game once the typing ends.
    ui->watchTyping(Control::WindBox, config_.windTypingPause);

    // Each window signal goes through the table and nowhere else.
    auto route = [this](ControlEvent event) {
        return [this, event](Control c) { routes_.dispatch(event, c); };
    };
    connect(ui, &ui::QtUi::clicked, this, route(E::Clicked));
    connect(ui, &ui::QtUi::contentChanged, this, route(E::ContentChanged));
    connect(ui, &ui::QtUi::returnPressed, this, route(E::ReturnPressed));
    connect(ui, &ui::QtUi::typingEnded, this, route(E::TypingEnded));
    connect(ui, &ui::QtUi::sliderChanged, this, route(E::SliderMoved));
    connect(ui, &ui::QtUi::itemSelected, this, route(E::ItemSelected));
    connect(ui, &ui::QtUi::suggestionPicked, this, route(E::SuggestionPicked));
    connect(ui, &ui::QtUi::suggestionForgotten, this, route(E::SuggestionForgotten));
}

int Program::runModal(QDialog* window) {
    // exec() handles events until the window closes.
    QPointer<QDialog> shown = window;
    const int result = shown->exec();
    // Gone from the screen now, not at some later turn of the event loop: a
    // compositor may otherwise keep showing its last picture over the game, and
    // hand the keyboard to nobody while it is still mapped.
    if (shown) {
        shown->hide();
        delete shown;
    }
    return result;
}

void Program::backToTheGame() {
    // SPACE and the game's other keys go to the page again, not to a button. The
    // main window takes the input again first, also where no window manager hands
    // it back (weston with XWayland leaves it empty).
    main_->raise();
    main_->activateWindow();
    if (QWindow* window = main_->windowHandle()) {
        window->requestActivate();
    }
    ui_->focusGameView();
}

void Program::openHelp() {
    // A fresh window each time.
    const int result = runModal(new HelpWindow(main_.get(), scanKeyName(settings_.scanKey)));
    if (!state_.closing) {
        backToTheGame();
    }
    if (result == HelpWindow::kSettingsAsked) {
        openSettings();
    }
}

void Program::endOnRequest() {
    if (main_) {
        main_->close();  // runs onClosing: holds, scans and requests end
    }
    onClosing();
    // Every running event loop ends, the nested ones of a message box or the help
    // window too; main() then returns normally.
    QCoreApplication::exit(0);
}

void Program::onClosing() {
    state_.closing = true;
    // Nothing kept for a hold's key-up may open or start once the window is gone.
    holdGate_.dropDeferred();
    // A running hold ends now and still releases SPACE; later holds return at once.
    if (holdCanceller_) {
        holdCanceller_->cancel();
    }
    // A login or page entry in progress ends now; the handler then stops quietly.
    if (http_) {
        http_->cancel();
    }
    if (portal_) {
        portal::removeLoginFiles(*portal_);
    }
}

}  // namespace app
