#pragma once

#include <QObject>

#include <memory>

namespace platform {

// F3 without modifier keys as a system-wide hot key: a press counts whichever
// application has the input focus. Presses arrive as activated() on the UI thread,
// from the event loop (also a nested one or an event pump).
class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~GlobalHotKey() override = default;

    // Takes F3 for this program. False when the window system refuses, e.g.
    // because another program holds F3, or offers no global keys at all (a
    // session without X); F3 then counts only inside the program's windows
    // (InProgramHotKey).
    virtual bool registerKey() = 0;

signals:
    void activated();
};

// The window system's hot key; defined by the platform backend. The pointer owns
// the object: with a parent, destroy it before the parent (or release it).
std::unique_ptr<GlobalHotKey> makeGlobalHotKey(QObject* parent = nullptr);

}  // namespace platform
