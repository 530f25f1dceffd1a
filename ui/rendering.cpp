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
    // context at start-up, which loads the driver. So Qt gets no OpenGL at all,
    // on X or Wayland; each says so once on the terminal ("Cannot create
    // platform OpenGL context", "Failed to load client buffer integration").
    if (env.xcbGlIntegration.trimmed().isEmpty()) {
        plan.environment.emplace_back("QT_XCB_GL_INTEGRATION", "none");
    }
    if (env.waylandIntegration.trimmed().isEmpty()) {
        plan.environment.emplace_back("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
    }
    return plan;
}

GraphicsEnvironment currentGraphicsEnvironment() {
    return {qgetenv("QT_QUICK_BACKEND"), qgetenv("QSG_RHI_BACKEND"),
            qgetenv("QT_XCB_GL_INTEGRATION"), qgetenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION")};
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
