#pragma once

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include "ui/view_capture.h"

class QQuickWidget;
class QWebEngineView;

namespace ui {

// Reads a web view's rendering.
// Drawn in software, a grab renders the view's scene once more into an image and
// keeps the area it cropped until the scene takes in another frame; reads
// meanwhile return that copy. Once a watched view has shown no new frame for a
// moment, the copy is made ahead of the first read, which a key press would
// otherwise wait for: at scale 2 a render takes 1-4 ms, and up to 30 ms when
// its full-size image lands in memory not touched before.
// With OpenGL, the engine draws each page frame into an offscreen surface of the
// view's render widget; once an area has been asked for, every frame rendered
// afterwards copies that area out while it is still bound, which costs a small
// read per frame instead of drawing the whole view again. A grab then returns
// the latest frame's copy. A grab of another area, or before a frame has been
// copied (e.g. right after the engine replaced the render widget on a
// navigation), renders the view once and crops it.
class WebViewCapture : public QObject, public ViewCapture {
    Q_OBJECT
public:
    explicit WebViewCapture(QWebEngineView* view, QObject* parent = nullptr);

    QImage grab(const QRect& area) override;
    // Starts keeping a copy of `area` (logical screen coordinates) current, so
    // that the first grab of it is already fast; for a view without a page yet,
    // from its first frames.
    void watch(const QRect& area);

    // How the last grab was served; for benchmarks and tests.
    enum class Source { None, LatestFrame, RenderedAgain };
    Source lastSource() const { return lastSource_; }
    // Whether a grab of `area` now would be served from a kept copy; for tests.
    bool holdsCopyOf(const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWidget* renderWidget();
    // The device-pixel rectangle of `area` in the render widget, and its ratio.
    QRect deviceRect(QQuickWidget* widget, const QRect& area, qreal* ratio) const;
    void copyFromFrame(QQuickWidget* widget);
    // Renders the view once and keeps the watched area; false if it gave nothing.
    bool renderCopy(QQuickWidget* widget);
    void copyOnceSettled();
    QImage fromCopy(const QRect& deviceArea, qreal ratio);

    QPointer<QWebEngineView> view_;
    QPointer<QQuickWidget> hooked_;
    QMetaObject::Connection frameHook_;
    QRect requested_;            // the last area watch() was given, global coordinates
    QRect watched_;              // device pixels of the render widget
    QImage copy_;                // the watched area of the latest frame, as read
    bool copyBottomUp_ = false;  // OpenGL's reads start at the bottom row
    QRect copyArea_;             // the part of the watched area inside the view that copy_ holds
    QRect copyOf_;               // the watched area when copy_ was read
    QImage converted_;           // that copy upright, as RGB32, placed in the whole area
    bool convertedCurrent_ = false;
    Source lastSource_ = Source::None;
    QTimer settled_;  // software: no new frame for this long
};

}  // namespace ui
