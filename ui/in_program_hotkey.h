#pragma once

#include <QObject>
#include <QPointer>

class QCoreApplication;

namespace ui {

// F3 without modifier keys while one of the program's windows has the keyboard
// focus. The global hot key takes F3 from every window when the window system
// grants it; where it does not (another program holds F3, a second copy runs, no
// X server), this is how F3 still works inside the program. Either way the key
// never reaches the focused widget: its press, repeats and release end here, so
// the game page does not see it.
class InProgramHotKey : public QObject {
    Q_OBJECT
public:
    // Watches the key events of every object of `app` for as long as it lives.
    explicit InProgramHotKey(QCoreApplication* app, QObject* parent = nullptr);
    ~InProgramHotKey() override;

signals:
    // Once per press (not per repeat), from the event loop like the global key's.
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QCoreApplication> app_;
    // A taken press keeps its release even if a modifier went down meanwhile.
    bool pressTaken_ = false;
};

}  // namespace ui
