#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

namespace ui {

// How the program draws.
//
// The window, the game view within it included, is drawn on the CPU: repainted and
// sent to the display area by area, which keeps the GUI thread free for the SPACE
// holds and F3. Drawn with OpenGL, the window was composed anew as a whole for any
// change once the web view was in it, and on a machine without a GPU that held the
// GUI thread for tens of milliseconds under load.
//
// The page's WebGL runs apart from that, on the web engine's own GPU thread: through
// the GPU where the desktop has one, through Mesa's software rasteriser where it has
// none. The engine then composes the page in software and hands the window a picture.
// The other drawing, chosen in the settings file, gives the engine no OpenGL at all:
// no WebGL, a smaller process, and nothing of the OpenGL driver loaded.
//
// A user who picked a Qt Quick backend keeps it: then Qt Quick, the window and the
// engine's compositing all take the OpenGL path.
enum class Drawing { WebGl, Software };

// The environment that decides it.
struct GraphicsEnvironment {
    QByteArray quickBackend;      // QT_QUICK_BACKEND
    QByteArray rhiBackend;        // QSG_RHI_BACKEND
    QByteArray xcbGlIntegration;  // QT_XCB_GL_INTEGRATION
    QByteArray engineFlags;       // QTWEBENGINE_CHROMIUM_FLAGS, the user's own
};

struct RenderingPlan {
    // The window is drawn on the CPU.
    bool softwareWindow = true;
    // The web engine gets OpenGL, for WebGL.
    bool webGl = true;
    // The engine's flags as the user gave them, to which the plan's are added.
    QByteArray userEngineFlags;
    // Variables to set before the application object exists.
    std::vector<std::pair<QByteArray, QByteArray>> environment;
};

RenderingPlan planRendering(const GraphicsEnvironment& env, Drawing drawing);

GraphicsEnvironment currentGraphicsEnvironment();

// Applies a plan; before the application object exists.
void applyRendering(const RenderingPlan& plan);

// The plan for this process's environment and `drawing`, applied: what the
// program's main, the tests' and the benchmarks' call before making their
// application object.
RenderingPlan applyChosenRendering(Drawing drawing = Drawing::WebGl);

// Mesa's software rasterisers, by the renderer string OpenGL gives.
bool isSoftwareRasteriser(const QByteArray& glRenderer);

// The flags the web engine starts with. The engine refuses WebGL on a software
// rasteriser by its GPU blocklist, where a browser would fall back to a software
// WebGL of its own; Debian's engine has none, so Mesa's takes that place. A real
// GPU keeps the blocklist, so a driver with known WebGL faults stays refused.
QByteArray engineFlags(const RenderingPlan& plan, const QByteArray& glRenderer);

// Starts the web engine as the plan says; with the application object, before the
// first web view is made, and again at no cost. The widgets' Qt Quick is set to
// software only once the engine has read that OpenGL is there for it.
void startWebEngine(const RenderingPlan& plan);

}  // namespace ui
