/*
 * Turns the frame measured at the call into a client size through clientSizeFor and pins the
 * window to it.
 */
#include "ui/outer_size.h"

#include <QWidget>

#include "ui/client_size.h"

namespace ui {

void fixOuterSize(QWidget* window, QSize outer, QSize minimumClient) {
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QSize client = clientSizeFor(outer, frame, minimumClient);
    // All three must match: a window already at this size may still have limits that let it be
    // resized.
    if (window->size() != client || window->minimumSize() != client ||
        window->maximumSize() != client) {
        window->setFixedSize(client);
    }
}

}  // namespace ui
