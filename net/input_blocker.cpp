#include "net/input_blocker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace net {
namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

InputBlocker::InputBlocker() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

// Only spontaneous events come from the user; events the program sends itself pass.
bool InputBlocker::eventFilter(QObject*, QEvent* event) {
    return event->spontaneous() && isUserInput(event->type());
}

void execWithoutInput(QEventLoop& loop) {
    InputBlocker blocker;
    // Not ExcludeUserInputEvents: the X backend counts the window manager's close
    // request as user input and would hold it back. The blocker drops input as it
    // comes; what was queued when the loop ended is dropped here.
    loop.exec();
    QCoreApplication::processEvents();
}

}  // namespace net
