#include "app/program.h"

#include <QApplication>
#include <QScreen>
#include <QWebEngineView>

#include "app/help_window.h"
#include "app/main_window.h"
#include "app/overlay_window.h"
#include "app/shell.h"
#include "platform/qt_ui.h"

namespace app {

using platform::Control;
using platform::Window;

Program::Program(Config config, QObject* parent) : QObject(parent), config_(std::move(config)) {}

Program::~Program() {
    ui_.reset();
    main_.reset();
}

void Program::start() {
    main_ = std::make_unique<MainWindow>();
    ui_ = std::make_unique<platform::QtUi>(main_.get());
    wireShell();

    // Centred on the screen, then initMainWindow raises it by 15 pixels.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const QSize size = MainWindow::kOuterSize;
        main_->move((s.width() - size.width()) / 2, (s.height() - size.height()) / 2);
    }
    ShellHooks hooks;
    hooks.openOverlay = [this] { openOverlay(); };
    initMainWindow(*ui_, hooks, state_.serverNumber);

    main_->gameView()->setUrl(config_.startPage);
    main_->show();
}

void Program::openOverlay() {
    overlay_ = new OverlayWindow(main_.get());
    ui_->attachOverlay(overlay_);
    dockOverlay(*ui_);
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

void Program::openHelp() {
    // A fresh window each time; exec() handles events until it closes.
    auto* help = new HelpWindow(main_.get());
    help->exec();
}

void Program::onClosing() {
    state_.closing = true;
    if (overlay_) {
        overlay_->close();
    }
}

}  // namespace app
