#pragma once

#include <QObject>

class QEventLoop;

namespace platform {

// Eats the user's input (keys, mouse, wheel, touch, drag and drop, the window
// manager's close) application-wide for as long as it lives.
class InputBlocker : public QObject {
public:
    InputBlocker();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Runs `loop` so that the window keeps painting while nothing the user does is
// delivered, neither during the wait nor after it. A loop that excludes input only
// holds it back; the held-back input is processed here, before returning, while a
// blocker is still installed to drop it.
void execWithoutInput(QEventLoop& loop);

}  // namespace platform
