#pragma once

#include <QApplication>

#include "ui/rendering.h"

// The application object of a benchmark, made as the program makes its own: the
// drawing chosen before it exists, the web engine started right after.
namespace bench_support {

namespace detail {
struct ChosenRendering {
    ui::RenderingPlan plan = ui::applyChosenRendering();
};
}  // namespace detail

// The rendering base comes first, so its plan is applied before QApplication's
// constructor runs.
class Application : private detail::ChosenRendering, public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) { ui::startWebEngine(plan); }
};

}  // namespace bench_support
