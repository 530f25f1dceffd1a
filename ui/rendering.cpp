#include "ui/rendering.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QWebEngineProfile>

namespace ui {

RenderingPlan planRendering(const GraphicsEnvironment& env, Drawing drawing) {
    RenderingPlan plan;
    plan.userEngineFlags = env.engineFlags.trimmed();
    if (!env.quickBackend.trimmed().isEmpty() || !env.rhiBackend.trimmed().isEmpty()) {
        plan.softwareWindow = false;
        plan.webGl = env.quickBackend.trimmed() != "software";
        return plan;
    }
    if (drawing == Drawing::WebGl) {
        return plan;
    }
    plan.webGl = false;
    // Nothing draws through OpenGL then, yet the web engine still makes a shared
    // context at start-up, which loads the driver. So Qt gets no OpenGL on X, which
    // says so once on the terminal ("Cannot create platform OpenGL context").
    // Wayland keeps its buffer integration: Qt draws its own title bar on a
    // compositor that leaves decorations to the client (mutter, weston) only when
    // an integration is loaded, and a window without one cannot be moved, minimised
    // or closed with the mouse there.
    if (env.xcbGlIntegration.trimmed().isEmpty()) {
        plan.environment.emplace_back("QT_XCB_GL_INTEGRATION", "none");
    }
    return plan;
}

GraphicsEnvironment currentGraphicsEnvironment() {
    return {qgetenv("QT_QUICK_BACKEND"), qgetenv("QSG_RHI_BACKEND"),
            qgetenv("QT_XCB_GL_INTEGRATION"), qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")};
}

void applyRendering(const RenderingPlan& plan) {
    for (const auto& [name, value] : plan.environment) {
        qputenv(name.constData(), value);
    }
    // With WebGL the engine must still find Qt Quick on OpenGL when it starts, so
    // the switch to software waits for that (startWebEngine).
    if (plan.softwareWindow && !plan.webGl) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

RenderingPlan applyChosenRendering(Drawing drawing) {
    RenderingPlan plan = planRendering(currentGraphicsEnvironment(), drawing);
    applyRendering(plan);
    return plan;
}

bool isSoftwareRasteriser(const QByteArray& glRenderer) {
    static const QRegularExpression software(
        QStringLiteral("^(llvmpipe|softpipe|swrast)\\b|^Software Rasterizer$"),
        QRegularExpression::CaseInsensitiveOption);
    return software.match(QString::fromLatin1(glRenderer.trimmed())).hasMatch();
}

QByteArray engineFlags(const RenderingPlan& plan, const QByteArray& glRenderer) {
    QByteArrayList flags;
    if (!plan.userEngineFlags.isEmpty()) {
        flags << plan.userEngineFlags;
    }
    if (plan.webGl && plan.softwareWindow) {
        // A window drawn in software shows a picture, not an OpenGL texture.
        flags << "--disable-gpu-compositing";
    }
    if (plan.webGl && isSoftwareRasteriser(glRenderer)) {
        flags << "--ignore-gpu-blocklist";
    }
    return flags.join(' ');
}

namespace {

// The renderer of the OpenGL that Qt shares with the web engine; empty without one.
QByteArray sharedContextRenderer() {
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid()) {
        return {};
    }
    QOffscreenSurface surface;
    surface.setFormat(shared->format());
    surface.create();
    if (!surface.isValid() || !shared->makeCurrent(&surface)) {
        return {};
    }
    const auto* renderer =
        reinterpret_cast<const char*>(shared->functions()->glGetString(GL_RENDERER));
    QByteArray name(renderer ? renderer : "");
    shared->doneCurrent();
    return name;
}

}  // namespace

void startWebEngine(const RenderingPlan& plan) {
    if (plan.webGl) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", engineFlags(plan, sharedContextRenderer()));
    }
    // The engine reads its flags and how Qt Quick draws when its first profile is made.
    QWebEngineProfile::defaultProfile();
    if (plan.softwareWindow && QQuickWindow::sceneGraphBackend() != QLatin1String("software")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

}  // namespace ui
