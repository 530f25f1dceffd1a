#include "ui/client_size.h"

#include <algorithm>

namespace ui {

QSize clientSizeFor(QSize outer, QSize frame, QSize minimumClient) {
    // No frame at all: the outer size counts one, so the client area gets what the
    // controls need rather than the whole size, which would leave an empty band.
    if (frame.width() <= 0 && frame.height() <= 0 && !minimumClient.isEmpty()) {
        return minimumClient;
    }
    const int width = outer.width() - std::max(frame.width(), 0);
    const int height = outer.height() - std::max(frame.height(), 0);
    return {std::max({width, minimumClient.width(), 0}),
            std::max({height, minimumClient.height(), 0})};
}

}  // namespace ui
