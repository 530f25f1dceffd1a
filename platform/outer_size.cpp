/*
 * Sizes the client area to the outer size minus the frame: 800x600 with a 2x30 frame gives a
 * client of 798x570.
 */
#include "platform/outer_size.h"

#include <QWidget>

namespace platform {

void fixOuterSize(QWidget* window, QSize outer) {
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QSize client = outer - frame;
    if (window->size() != client || window->minimumSize() != client ||
        window->maximumSize() != client) {
        window->setFixedSize(client);
    }
}

}  // namespace platform
