#include "ui/in_program_hotkey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>

namespace ui {

InProgramHotKey::InProgramHotKey(QCoreApplication* app, QObject* parent)
    : QObject(parent), app_(app) {
    if (app_) {
        app_->installEventFilter(this);
    }
}

InProgramHotKey::~InProgramHotKey() {
    if (app_) {
        app_->removeEventFilter(this);
    }
}

void InProgramHotKey::setKey(QKeyCombination key) {
    // The keypad is where a key sits, not a modifier the user holds.
    key_ = QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key());
}

void InProgramHotKey::setActive(bool active) {
    active_ = active;
}

bool InProgramHotKey::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || (!active_ && !pressTaken_)) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != key_.key()) {
        return QObject::eventFilter(watched, event);
    }
    // Shift+F3 and the like are other keys, left to the page as the global grab
    // leaves them to other programs.
    const bool exact = (key->modifiers() & ~Qt::KeypadModifier) == key_.keyboardModifiers();
    if (type == QEvent::KeyPress) {
        if (!exact && !pressTaken_) {
            return QObject::eventFilter(watched, event);
        }
        if (!key->isAutoRepeat()) {
            pressTaken_ = true;
            // From the event loop rather than inside the key's delivery: the
            // handler pumps events for as long as a scan runs.
            QMetaObject::invokeMethod(
                this, [this] { emit activated(); }, Qt::QueuedConnection);
        }
        return true;
    }
    // A release goes where its press went.
    if (!pressTaken_) {
        return QObject::eventFilter(watched, event);
    }
    if (!key->isAutoRepeat()) {
        pressTaken_ = false;
    }
    return true;
}

}  // namespace ui
