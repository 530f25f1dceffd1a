#pragma once

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>

#include "ui/view_capture.h"

class QQuickWidget;
class QWebEngineView;

namespace ui {

// Reads a web view's rendering. Once an area has been asked for, every frame the
// view renders copies that area out, so a read returns the latest frame's copy
// without drawing anything: a copy of the area per frame instead of the whole
// view drawn again per read (at scale 2 that costs milliseconds).
// Drawn in software, the view's render widget keeps its last frame as a picture,
// and the area is copied from it once a frame is in it; an area not asked for
// before is copied from it at its first read.
// With OpenGL, the engine draws each page frame into an offscreen surface of the
// render widget, and the area is read while the frame is still bound. A read of
// another area, or before a frame has been copied (e.g. right after the engine
// replaced the render widget on a navigation), renders the view once and crops it.
// Where the view's focus proxy is not a Qt Quick widget (another Qt release), the
// view itself is drawn for every read, and standard error says so once.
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
    // ViewDrawn: the view's render widget is not the Qt Quick widget this reader
    // knows (a Qt release that changed it); the view itself was drawn, the public way.
    enum class Source { None, LatestFrame, RenderedAgain, ViewDrawn };
    Source lastSource() const { return lastSource_; }
    // Whether a grab of `area` now would be served from a kept copy; for tests.
    bool holdsCopyOf(const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWidget* renderWidget();
    // The public way, for a render widget of another kind: the view drawn anew.
    QImage drawView(const QRect& area);
    // The device-pixel rectangle of `area` in the render widget, and its ratio.
    QRect deviceRect(QQuickWidget* widget, const QRect& area, qreal* ratio) const;
    void copyFromFrame(QQuickWidget* widget);
    // Drawn in software: the widget's last frame, if it has one of its size.
    static const QImage* keptPicture(QQuickWidget* widget);
    // Copies the watched area from that frame; false if there was nothing to copy.
    bool copyFromPicture(QQuickWidget* widget);
    // Renders the view once and keeps the watched area; false if it gave nothing.
    bool renderCopy(QQuickWidget* widget);
    QImage fromCopy(const QRect& deviceArea, qreal ratio);
    bool hasCopy() const;
    void dropCopy();

    QPointer<QWebEngineView> view_;
    QPointer<QQuickWidget> hooked_;
    QMetaObject::Connection frameHook_;
    QRect requested_;  // the last area watch() was given, global coordinates
    QRect watched_;    // device pixels of the render widget
    // The watched area of the latest frame. OpenGL: read into copy_ as the
    // frame gives it, and converted_ at the first grab. Software: written
    // straight into converted_.
    QImage copy_;
    bool copyBottomUp_ = false;  // OpenGL's reads start at the bottom row
    QRect copyArea_;             // the part of the watched area inside the view that copy_ holds
    QRect copyOf_;               // the watched area of the latest copy; empty: none
    QImage converted_;           // the copy upright, as RGB32, placed in the whole area
    bool convertedCurrent_ = false;
    Source lastSource_ = Source::None;
};

}  // namespace ui
