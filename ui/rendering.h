#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

namespace ui {

// How the program draws. By default everything is drawn on the CPU: the window
// is a plain raster window, repainted and sent to the display area by area, and
// the web engine composes its frames in software. With OpenGL, the window was
// composed anew as a whole for any change once the web view was in it, and the
// OpenGL driver alone took 20-37 MiB in the program's process.
//
// A user who picked a Qt Quick backend keeps it, and then the OpenGL path.

// The environment that decides it.
struct GraphicsEnvironment {
    QByteArray quickBackend;      // QT_QUICK_BACKEND
    QByteArray rhiBackend;        // QSG_RHI_BACKEND
    QByteArray xcbGlIntegration;  // QT_XCB_GL_INTEGRATION
};

struct RenderingPlan {
    bool software = false;
    // Variables to set before the application object exists.
    std::vector<std::pair<QByteArray, QByteArray>> environment;
};

RenderingPlan planRendering(const GraphicsEnvironment& env);

GraphicsEnvironment currentGraphicsEnvironment();

// Applies a plan; before the application object exists.
void applyRendering(const RenderingPlan& plan);

// The plan for this process's environment, applied: what the program's main,
// the tests' and the benchmarks' call before making their application object.
void applyChosenRendering();

}  // namespace ui
