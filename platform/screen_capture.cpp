#include "platform/screen_capture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

namespace platform {

QImage QtScreenCapture::grab(int left, int top, int right, int bottom) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    // Window positions are global; grabWindow wants them relative to the screen.
    // The primary screen normally sits at the origin, making the limits 0 and its
    // width and height.
    const QRect g = screen->geometry();
    const int l = std::max(left - g.left(), 0);
    const int t = std::max(top - g.top(), 0);
    const int r = std::min(right - g.left(), g.width());
    const int b = std::min(bottom - g.top(), g.height());
    if (r <= l || b <= t) {
        return {};
    }
    const QPixmap shot = screen->grabWindow(0, l, t, r - l, b - t);
    if (shot.isNull()) {
        return {};
    }
    QImage image = shot.toImage();
    if (image.format() != QImage::Format_RGB32) {
        const qreal ratio = image.devicePixelRatio();
        image = image.convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
    }
    return image;
}

}  // namespace platform
