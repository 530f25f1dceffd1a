#include "ui/rendering.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace ui {

RenderingPlan planRendering(const GraphicsEnvironment& env) {
    RenderingPlan plan;
    if (!env.quickBackend.trimmed().isEmpty() || !env.rhiBackend.trimmed().isEmpty()) {
        return plan;
    }
    plan.software = true;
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
            qgetenv("QT_XCB_GL_INTEGRATION")};
}

void applyRendering(const RenderingPlan& plan) {
    for (const auto& [name, value] : plan.environment) {
        qputenv(name.constData(), value);
    }
    if (plan.software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

void applyChosenRendering() {
    applyRendering(planRendering(currentGraphicsEnvironment()));
}

}  // namespace ui
