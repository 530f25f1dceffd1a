#pragma once

#include <QUrl>

#include <functional>
#include <memory>

class QWidget;
struct _XDisplay;

namespace app {
struct Config;
class MainWindow;
class Program;
}  // namespace app

// The real program on one page, shown and active, with an X connection of its own
// for the keys and clicks a user would send: what the app benchmarks drive.
namespace bench_support {

class ProgramRun {
public:
    ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    ~ProgramRun();

    // Starts the program on `page` and waits until the page has loaded and the
    // main window is shown and active, then half a second more for the engine to
    // settle. False, with a line on stderr, when something is missing.
    bool open(const QUrl& page);
    // The same with the configuration changed by `adjust` first.
    bool open(const QUrl& page, const std::function<void(app::Config&)>& adjust);

    app::Program& program() const { return *program_; }
    app::MainWindow& main() const { return *main_; }
    _XDisplay* display() const { return display_; }

    // A key press and release through the X server, as a user types it.
    void key(const char* keysym) const;
    // A left click through the X server at the centre of `w`.
    void click(const QWidget* w) const;

private:
    _XDisplay* display_ = nullptr;
    std::unique_ptr<app::Program> program_;
    app::MainWindow* main_ = nullptr;
};

}  // namespace bench_support
