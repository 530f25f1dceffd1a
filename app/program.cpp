#include "app/program.h"

#include <QApplication>
#include <QScreen>
#include <QWebEngineView>

#include "app/help_window.h"
#include "app/main_window.h"
#include "app/overlay_window.h"
#include "app/shell.h"
#include "executor/attack_buttons.h"
#include "locator/marking.h"
#include "locator/minimap_scan.h"
#include "platform/cookie_bridge.h"
#include "platform/hotkey.h"
#include "platform/http_client.h"
#include "platform/precise_wait.h"
#include "platform/private_files.h"
#include "platform/qt_ui.h"
#include "platform/screen_capture.h"
#include "platform/untrusted_page.h"
#include "platform/webview_key_sender.h"
#include "solver/wind.h"

namespace app {

using platform::Control;
using platform::Window;

Program::Program(Config config, QObject* parent) : QObject(parent), config_(std::move(config)) {}

Program::~Program() {
    hotKey_.reset();
    if (portal_) {
        portal::onMainWindowDestroyed(*portal_);
    }
    ui_.reset();
    main_.reset();
}

void Program::start() {
    main_ = std::make_unique<MainWindow>();
    ui_ = std::make_unique<platform::QtUi>(main_.get());
    wireShell();
    wireAiming();
    wirePortal();
    wireAttacks();

    // Centred on the screen, then initMainWindow raises it by 15 pixels.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const QSize size = MainWindow::kOuterSize;
        main_->move((s.width() - size.width()) / 2, (s.height() - size.height()) / 2);
    }
    ShellHooks hooks;
    hooks.openOverlay = [this] { openOverlay(); };
    hooks.registerHotKey = [this] { registerHotKey(); };
    initMainWindow(*ui_, hooks, state_.portal.serverNumber);

    if (auto* page = qobject_cast<platform::UntrustedPage*>(main_->gameView()->page())) {
        page->showStartPage(config_.startPage);
    }
    main_->show();
}

void Program::openOverlay() {
    overlay_ = new OverlayWindow(main_.get());
    ui_->attachOverlay(overlay_);
    dockOverlay(*ui_);
}

void Program::registerHotKey() {
    capture_ = std::make_unique<platform::QtScreenCapture>();
    hotKey_ = platform::makeGlobalHotKey();
    // Another program may hold F3: then F3 does nothing and all else works.
    hotKey_->registerKey();
    connect(hotKey_.get(), &platform::GlobalHotKey::activated, this, [this] {
        locator::onF3(*ui_, state_.aim, state_.scanBusy, *capture_, state_.closing);
    });
}

void Program::wireShell() {
    platform::QtUi* ui = ui_.get();
    connect(ui, &platform::QtUi::mainWindowMoved, this, [ui] { dockOverlay(*ui); });
    connect(ui, &platform::QtUi::clicked, this, [this, ui](Control c) {
        switch (c) {
            case Control::按钮2:
                toggleOverlay(*ui);
                break;
            case Control::按钮3:
                openHelp();
                break;
            default:
                break;
        }
    });
    connect(main_.get(), &MainWindow::minimisedChanged, this, [this, ui](bool minimised) {
        // The overlay hides with its owner and comes back, docked, when it is restored.
        if (minimised) {
            overlayShownBeforeMinimise_ = ui->isVisible(Window::OverlayWindow);
            ui->setVisible(Window::OverlayWindow, false);
        } else {
            dockOverlay(*ui);
            if (overlayShownBeforeMinimise_) {
                ui->setVisible(Window::OverlayWindow, true);
            }
        }
    });
    connect(main_.get(), &MainWindow::closing, this, &Program::onClosing);
}

void Program::wireAiming() {
    platform::QtUi* ui = ui_.get();
    solver::AimState& aim = state_.aim;
    connect(ui, &platform::QtUi::contentChanged, this, [ui, &aim](Control c) {
        if (c == Control::风力框) {
            solver::onWindTextChanged(aim, *ui);
        }
    });
    connect(ui, &platform::QtUi::sliderChanged, this, [ui](Control c) {
        if (c == Control::滑块条1) {
            solver::onWindSliderChanged(*ui);
        }
    });
    connect(ui, &platform::QtUi::clicked, this, [ui](Control c) {
        if (c == Control::顺选) {
            solver::onTailWindClicked(*ui);
        } else if (c == Control::逆选) {
            solver::onHeadWindClicked(*ui);
        }
    });
    connect(ui, &platform::QtUi::canvasPressed, this,
            [ui, &aim](Qt::MouseButton button, int x, int y) {
                if (button == Qt::LeftButton) {
                    locator::overlayLeftClick(aim, *ui, x, y);
                } else if (button == Qt::RightButton) {
                    locator::overlayRightClick(aim, *ui, x, y);
                }
            });
}

void Program::wirePortal() {
    platform::HttpClientOptions options;
    options.tls = config_.testTls;
    http_ = std::make_unique<platform::HttpClient>(options);
    platform::CookieBridge* bridge = platform::shareCookiesWithView(
        main_->gameView(), http_->cookieJar(), {config_.gamePortalHost});
    const QString folder =
        config_.dataFolder.isEmpty() ? platform::privateFolderPath() : config_.dataFolder;
    portal_.reset(new portal::PortalServices{*http_, folder, config_.accountServiceHost,
                                             config_.gamePortalHost,
                                             [bridge] { bridge->waitUntilSynced(2000); }});

    platform::QtUi* ui = ui_.get();
    auto login = [this, ui] { portal::startLogin(*ui, state_.portal, *portal_); };
    connect(ui, &platform::QtUi::clicked, this, [login](Control c) {
        if (c == Control::按钮1) {
            login();
        }
    });
    connect(ui, &platform::QtUi::returnPressed, this, [login](Control c) {
        if (c == Control::编辑框2) {
            login();
        }
    });
    connect(ui, &platform::QtUi::itemSelected, this, [this, ui](Control c) {
        if (c == Control::组合框2) {
            portal::onServerSelected(*ui, state_.portal);
        }
    });
}

void Program::wireAttacks() {
    holdCanceller_ = std::make_unique<platform::HoldCanceller>();
    waiter_ = std::make_unique<platform::PreciseWaiter>(*holdCanceller_);
    keys_ = std::make_unique<platform::WebViewKeySender>(main_->gameView());
    connect(ui_.get(), &platform::QtUi::clicked, this, [this](Control c) {
        // Other controls are ignored by the handler.
        executor::onAttackClicked(c, *ui_, *keys_, *waiter_);
    });
}

void Program::openHelp() {
    // A fresh window each time; exec() handles events until it closes.
    auto* help = new HelpWindow(main_.get());
    help->exec();
}

void Program::onClosing() {
    state_.closing = true;
    // A running hold ends now and still releases SPACE; later holds return at once.
    if (holdCanceller_) {
        holdCanceller_->cancel();
    }
    // A login or page entry in progress ends now; the handler then stops quietly.
    if (http_) {
        http_->cancel();
    }
    if (portal_) {
        portal::onMainWindowDestroyed(*portal_);
    }
    if (overlay_) {
        overlay_->close();
    }
}

}  // namespace app
