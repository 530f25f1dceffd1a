// Reads of the web view's own rendering. Run at scale 1 and, as a second test,
// at QT_SCALE_FACTOR=2: the expectations are in logical pixels times the ratio.
#include <gtest/gtest.h>

#include <QLabel>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

#include <cmath>
#include <memory>

#include "support/wait.h"
#include "ui/web_view_capture.h"

namespace {

using testing_support::waitFor;
using Source = ui::WebViewCapture::Source;

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 51, 204);
const QColor kGrey(102, 102, 102);

// A page with a red block at (40, 20), 20 x 10, a blue one right of it, and a
// grey column at x = 90 from y = 0 to 29, on white; `colour` recolours the red
// block from a script.
const char* const kPage = R"(<!doctype html><html><body style="margin:0;background:#fff">
<div id="a" style="position:absolute;left:40px;top:20px;width:20px;height:10px;background:#f00"></div>
<div style="position:absolute;left:60px;top:20px;width:20px;height:10px;background:#0033cc"></div>
<div style="position:absolute;left:90px;top:0;width:1px;height:30px;background:#666"></div>
</body></html>)";

// A window with the view at (0, 30), 200 x 100, and an opaque label over the
// view's top-left corner, as the overlay lies over the game view.
struct ViewCapture : testing::Test {
    QWidget window;
    QWebEngineView* view = nullptr;
    QLabel* cover = nullptr;
    std::unique_ptr<ui::WebViewCapture> capture;

    void SetUp() override {
        window.setWindowFlags(Qt::Window | Qt::X11BypassWindowManagerHint);
        window.setGeometry(50, 60, 200, 130);
        view = new QWebEngineView(&window);
        view->setGeometry(0, 30, 200, 100);
        cover = new QLabel(&window);
        cover->setAutoFillBackground(true);
        cover->setGeometry(0, 30, 120, 60);
        cover->raise();
        bool loaded = false;
        // Only for this load: a later one must not write to this frame's `loaded`.
        const QMetaObject::Connection once =
            QObject::connect(view, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
        view->setHtml(QString::fromUtf8(kPage));
        window.show();
        const bool ok = waitFor([&] { return loaded; });
        QObject::disconnect(once);
        ASSERT_TRUE(ok);
        capture = std::make_unique<ui::WebViewCapture>(view);
        // The page shows once the view has rendered it.
        ASSERT_TRUE(waitFor([&] {
            const QImage image = capture->grab(viewArea(QRect(45, 25, 1, 1)));
            return !image.isNull() && image.pixelColor(0, 0) == kRed;
        }));
    }

    // A rectangle of the view, on the screen.
    QRect viewArea(QRect r) const { return r.translated(view->mapToGlobal(QPoint(0, 0))); }
    qreal ratio() const { return view->devicePixelRatioF(); }
    Source firstReadSource() const {
        auto* widget = qobject_cast<QQuickWidget*>(view->focusProxy());
        return widget && widget->quickWindow()->rendererInterface()->graphicsApi() ==
                             QSGRendererInterface::Software
                   ? Source::LatestFrame
                   : Source::RenderedAgain;
    }
    // The image pixel at logical (x, y) of the grabbed area.
    QColor at(const QImage& image, int x, int y) const {
        return image.pixelColor(int(std::floor(x * ratio())), int(std::floor(y * ratio())));
    }
};

TEST_F(ViewCapture, PixelsAtTheirPlaceUnderTheWidgetsOverTheView) {
    const QImage image = capture->grab(viewArea(QRect(30, 0, 100, 40)));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(100, 40) * ratio());
    EXPECT_EQ(image.devicePixelRatio(), ratio());
    // The label over the view is not in the view's own rendering.
    EXPECT_EQ(at(image, 0, 0), QColor(Qt::white));
    EXPECT_EQ(at(image, 10, 20), kRed);  // first red column, first row
    EXPECT_EQ(at(image, 9, 20), QColor(Qt::white));
    EXPECT_EQ(at(image, 29, 29), kRed);  // last red pixel
    EXPECT_EQ(at(image, 30, 20), kBlue);
    EXPECT_EQ(at(image, 10, 30), QColor(Qt::white));
    EXPECT_EQ(at(image, 60, 0), kGrey);
    EXPECT_EQ(at(image, 60, 29), kGrey);
    EXPECT_EQ(at(image, 61, 10), QColor(Qt::white));
}

// A Qt release whose view renders through another kind of widget (seen here as a
// focus proxy that is no Qt Quick widget): the view itself is drawn for the read,
// with the same pixels at their place; back to the known widget, reads come from
// its frames again.
TEST_F(ViewCapture, AnUnknownRenderWidgetIsReadByDrawingTheView) {
    QWidget* known = view->focusProxy();
    auto* other = new QWidget(view);
    view->setFocusProxy(other);
    const QImage image = capture->grab(viewArea(QRect(30, 0, 100, 40)));
    EXPECT_EQ(capture->lastSource(), Source::ViewDrawn);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(100, 40) * ratio());
    EXPECT_EQ(at(image, 0, 0), QColor(Qt::white));  // the label over the view is not in it
    EXPECT_EQ(at(image, 10, 20), kRed);
    EXPECT_EQ(at(image, 30, 20), kBlue);
    EXPECT_EQ(at(image, 60, 29), kGrey);
    // Reaching beyond the view, black there, as from the frames.
    const QImage beyond = capture->grab(viewArea(QRect(150, -10, 80, 50)));
    EXPECT_EQ(at(beyond, 10, 5), QColor(Qt::black));
    EXPECT_EQ(at(beyond, 10, 10), QColor(Qt::white));

    view->setFocusProxy(known);
    delete other;
    ASSERT_TRUE(waitFor([&] {
        const QImage again = capture->grab(viewArea(QRect(45, 25, 1, 1)));
        return !again.isNull() && again.pixelColor(0, 0) == kRed;
    }));
    EXPECT_NE(capture->lastSource(), Source::ViewDrawn);
}

// The part of an area beyond the view is black; the image keeps the area's
// coordinates, so the view's pixels stay at their place in it.
TEST_F(ViewCapture, AreaReachingBeyondTheViewIsBlackThere) {
    // First an area of the same size wholly inside the view, whose pixels must
    // not show through where the next one reaches beyond.
    ASSERT_FALSE(capture->grab(viewArea(QRect(10, 10, 80, 50))).isNull());
    const QImage image = capture->grab(viewArea(QRect(150, -10, 80, 50)));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(80, 50) * ratio());
    EXPECT_EQ(at(image, 10, 5), QColor(Qt::black));   // above the view
    EXPECT_EQ(at(image, 10, 10), QColor(Qt::white));  // the view's top row
    EXPECT_EQ(at(image, 49, 20), QColor(Qt::white));  // its last column
    EXPECT_EQ(at(image, 50, 20), QColor(Qt::black));  // beyond its right edge

    EXPECT_TRUE(capture->grab(QRect()).isNull());
}

// The first read of an area comes from the picture a view drawn in software
// keeps, and renders an OpenGL view once; afterwards every frame the view renders
// brings the area along, and a read gives the latest one.
TEST_F(ViewCapture, LaterReadsComeFromTheLatestFrame) {
    const QRect area = viewArea(QRect(40, 20, 10, 5));
    QImage image = capture->grab(area);
    EXPECT_EQ(capture->lastSource(), firstReadSource());
    EXPECT_EQ(at(image, 0, 0), kRed);

    view->page()->runJavaScript(
        QStringLiteral("document.getElementById('a').style.background='#666'"));
    ASSERT_TRUE(waitFor([&] {
        image = capture->grab(area);
        return at(image, 0, 0) == kGrey;
    }));
    // Nothing new on the page: the next read needs no rendering.
    image = capture->grab(area);
    EXPECT_EQ(capture->lastSource(), Source::LatestFrame);
    EXPECT_EQ(at(image, 9, 4), kGrey);

    // Another area is read afresh, then followed too.
    const QRect other = viewArea(QRect(60, 20, 10, 5));
    EXPECT_EQ(at(capture->grab(other), 0, 0), kBlue);
    EXPECT_EQ(capture->lastSource(), firstReadSource());
    view->page()->runJavaScript(QStringLiteral("document.body.style.background='#f00'"));
    ASSERT_TRUE(waitFor([&] {
        return at(capture->grab(other), 0, 0) == kBlue &&
               at(capture->grab(viewArea(QRect(85, 20, 2, 2))), 0, 0) == kRed;
    }));
}

// Watching an area ahead makes its first read come from a frame already.
TEST_F(ViewCapture, WatchedAreaIsReadFromTheNextFrame) {
    const QRect area = viewArea(QRect(60, 20, 10, 5));
    capture->watch(area);
    ASSERT_TRUE(waitFor([&] {
        const QImage image = capture->grab(area);
        return capture->lastSource() == Source::LatestFrame && at(image, 0, 0) == kBlue;
    }));
}

// A watched area is kept current without a read asking for it: once the page
// has changed, the first read after it needs no rendering either.
TEST_F(ViewCapture, WatchedAreaIsCopiedAheadAfterThePageChanges) {
    const QRect area = viewArea(QRect(40, 20, 10, 5));
    capture->watch(area);
    ASSERT_TRUE(waitFor([&] { return capture->holdsCopyOf(area); }));
    view->page()->runJavaScript(
        QStringLiteral("document.getElementById('a').style.background='#666'"));
    // Once the view shows the change (as a second reader sees it), a copy of
    // the changed page follows; the two readers' copies do not undo each other.
    ui::WebViewCapture second(view);
    ASSERT_TRUE(waitFor([&] { return at(second.grab(area), 0, 0) == kGrey; }));
    ASSERT_TRUE(waitFor([&] { return capture->holdsCopyOf(area) && second.holdsCopyOf(area); }));
    const QImage image = capture->grab(area);
    EXPECT_EQ(capture->lastSource(), Source::LatestFrame);
    EXPECT_EQ(at(image, 0, 0), kGrey);
    EXPECT_EQ(at(image, 9, 4), kGrey);
    second.grab(area);
    EXPECT_EQ(second.lastSource(), Source::LatestFrame);
}

// A navigation may give the view a new render widget; reads follow it and come
// from its frames again without rendering the view for them.
TEST_F(ViewCapture, ReadsFollowTheViewToItsNextPage) {
    const QRect area = viewArea(QRect(60, 20, 10, 5));
    capture->watch(area);
    QWidget* before = view->focusProxy();
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    view->setHtml(QStringLiteral("<body style='margin:0;background:#999'></body>"));
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    ASSERT_TRUE(waitFor([&] {
        const QImage image = capture->grab(area);
        return capture->lastSource() == Source::LatestFrame &&
               at(image, 0, 0) == QColor(153, 153, 153);
    })) << "render widget "
        << (view->focusProxy() == before ? "kept" : "replaced");
}

}  // namespace
