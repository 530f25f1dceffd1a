#pragma once

#include <QObject>

class QEventLoop;

namespace net {

// Eats the user's input (keys, mouse, wheel, touch, drag and drop) application-wide
// for as long as it lives. A request to close a window still gets through: the user
// can always end the program, and whoever blocks must then end its wait.
class InputBlocker : public QObject {
public:
    InputBlocker();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Runs `loop` so that the window keeps painting while nothing the user does is
// delivered, neither during the wait nor after it; a close request is delivered.
void execWithoutInput(QEventLoop& loop);

}  // namespace net
