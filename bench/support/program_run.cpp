/*
 * Launches the program on a page and sends it synthetic X input. A caller opens a page once, which
 * fills the display connection and the main window pointer, and then sends keys and clicks. Input
 * goes through the XTest extension on a separate connection, so it reaches the window as X server
 * events and not as direct calls into Qt.
 */
#include "bench_support/program_run.h"

#include <QWebEngineView>
#include <QWindow>

#include <cstdio>

#include "app/main_window.h"
#include "app/program.h"
#include "bench_support/pause.h"
#include "support/wait.h"

// Xlib's macros clash with Qt names, so its headers come last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace bench_support {

ProgramRun::ProgramRun() = default;

ProgramRun::~ProgramRun() {
    // The program goes first, while the connection is still open. A run that never opened a
    // display leaves display_ null, which XCloseDisplay must not get.
    program_.reset();
    if (display_) {
        XCloseDisplay(display_);
    }
}

bool ProgramRun::open(const QUrl& page) {
    return open(page, {});
}

bool ProgramRun::open(const QUrl& page, const std::function<void(app::Config&)>& adjust) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        std::fprintf(stderr, "no X display\n");
        return false;
    }
    app::Config config;
    config.startPage = page;
    if (adjust) {
        adjust(config);
    }
    program_ = std::make_unique<app::Program>(config);
    program_->start();
    main_ = program_->mainWindow();
    bool loaded = false;
    // Only for this wait: a later load must not write to `loaded` once it is gone.
    const QMetaObject::Connection once = QObject::connect(
        main_->gameView(), &QWebEngineView::loadFinished, [&loaded](bool ok) { loaded = ok; });
    // windowHandle() is null until the native window exists, hence the check before isExposed(). A
    // failed load leaves `loaded` false, and the wait goes on for up to 30 seconds.
    const bool shown = testing_support::waitFor(
        [&] { return loaded && main_->windowHandle() && main_->windowHandle()->isExposed(); },
        30000);
    QObject::disconnect(once);
    if (!shown) {
        std::fprintf(stderr, "the page did not load in a shown main window\n");
        return false;
    }
    main_->activateWindow();
    testing_support::waitFor([&] { return main_->isActiveWindow(); }, 5000);
    pause(500);
    return true;
}

void ProgramRun::key(const char* keysym) const {
    // A keycode names a key, not a character, and no modifier is sent: "A" and "a" press the same
    // key.
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
}

void ProgramRun::click(const QWidget* w) const {
    const QPoint p = w->mapToGlobal(w->rect().center());
    XTestFakeMotionEvent(display_, -1, p.x(), p.y(), CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    // Xlib buffers requests, so without the flush the click could stay unsent in this process.
    XFlush(display_);
}

}  // namespace bench_support
