#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QPointer>

class QCoreApplication;

namespace ui {

// The scan key (F3 unless chosen otherwise) while one of the program's windows has
// the keyboard focus. The global hot key takes it from every window when the
// window system grants it; where it does not (another program holds the key, a
// second copy runs, no X server), this is how the key still works inside the
// program. Either way the key never reaches the focused widget: its press, repeats
// and release end here, so the game page does not see it.
class InProgramHotKey : public QObject {
    Q_OBJECT
public:
    // Watches the key events of every object of `app` for as long as it lives.
    explicit InProgramHotKey(QCoreApplication* app, QObject* parent = nullptr);
    ~InProgramHotKey() override;

    // From the next press on, this key (with exactly these modifiers) counts.
    void setKey(QKeyCombination key);
    // Off: the key reaches the focused widget like any other (e.g. a field where the
    // user types the key to choose).
    void setActive(bool active);

signals:
    // Once per press (not per repeat), from the event loop like the global key's.
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QCoreApplication> app_;
    QKeyCombination key_{Qt::Key_F3};
    bool active_ = true;
    // A taken press keeps its release even if a modifier went down meanwhile.
    bool pressTaken_ = false;
};

}  // namespace ui
