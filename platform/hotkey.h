#pragma once

#include <QObject>

#include <memory>

namespace platform {

// One key, with or without modifier keys (F3 unless chosen otherwise), as a
// system-wide hot key: a press counts whichever application has the input focus.
// Presses arrive as activated() on the UI thread, from the event loop (also a
// nested one or an event pump).
class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~GlobalHotKey() override = default;

    // Takes `key` for this program, giving back the key it held before. False when
    // the window system refuses, e.g. because another program holds the key, or
    // offers no global keys at all (a session without X): then the program holds
    // no key, and `key` counts only inside the program's windows (InProgramHotKey).
    virtual bool registerKey(QKeyCombination key) = 0;
    bool registerKey() { return registerKey(QKeyCombination(Qt::Key_F3)); }
    // Gives the key back to the window system, e.g. while the user chooses another.
    virtual void unregisterKey() = 0;

signals:
    void activated();
};

// The window system's hot key; defined by the platform backend. The pointer owns
// the object: with a parent, destroy it before the parent (or release it).
std::unique_ptr<GlobalHotKey> makeGlobalHotKey(QObject* parent = nullptr);

}  // namespace platform
