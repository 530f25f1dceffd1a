// How long the F3 scan takes in the real program, and what it costs while the
// frame is not on the screen. Run under an X server (e.g. Xvfb); as root the web
// engine also needs QTWEBENGINE_DISABLE_SANDBOX=1.
//
//   bench_app_f3_scan [--presses N] [--blank-seconds S] [--server-pid PID] [--webgl]
//                     [--wind LOOK]
//
// --wind: the settings mark where the practice range shows its wind, drawn in look
// LOOK (0 to 8): each scan also reads it, and the wind box's write of "-1.5" (which
// writes the results again) is timed from the press as well.
//
// --webgl: a WebGL scene animates in the practice range below its minimap (all of
// the view from row 200 down) while F3 is pressed and the scan is timed, as a
// WebGL game draws while the player aims.
//
// 1. F3 pressed through XTest N times with the practice range shown: time from
//    the key press to the end of the scan, whose last label write is the 50° power.
// 2. The same scan called directly N times through a reader that times itself:
//    the read's share of a scan, and passes per scan.
// 3. One read of the game view's 315 x 120 rectangle on its own, N times: from
//    the latest frame, and a new reader's first read.
// 4. A scan on a blank page, where no frame ever shows, for S seconds: process
//    CPU time over wall time, passes per second, and the X server's CPU share
//    when its process id is given. Once called directly (to count the passes),
//    once as the user runs it: F3 through XTest, then Escape after S seconds.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/overlay_layer.h"
#include "app/program.h"
#include "bench_support/application.h"
#include "bench_support/pause.h"
#include "bench_support/program_run.h"
#include "locator/minimap_scan.h"
#include "platform/precise_wait.h"
#include "support/wait.h"
#include "support/webgl_scene.h"
#include "ui/qt_ui.h"
#include "ui/web_view_capture.h"

// Xlib's macros clash with Qt names, so its headers come last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;
using bench_support::pause;
using testing_support::waitFor;
using ui::Control;
using ui::Window;

const char* const kRangeUrl =
    "qrc:/start/index.html?player=40&target=130&frame=60&wind=-1.5&view=30";
// Where the practice range shows its wind, in game view pixels.
const QRect kWindDisplay(425, 80, 160, 64);

double msSince(Clock::time_point from, Clock::time_point to = Clock::now()) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The value below which 95 % of `v` lie (nearest rank).
double p95(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * double(v.size())));
    return v[std::max<std::size_t>(rank, 1) - 1];
}

double maxOf(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// User plus system time of another process, from /proc; -1 when unreadable.
double otherProcessCpuMs(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (pid <= 0 || !std::getline(in, line)) {
        return -1;
    }
    // Fields after the parenthesised command name; utime and stime are 14 and 15.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) {
            utime = std::atof(field.c_str());
        } else if (i == 15) {
            stime = std::atof(field.c_str());
        }
    }
    return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Counts the reads of a scan and the time spent in them.
class TimedCapture : public ui::ViewCapture {
public:
    explicit TimedCapture(ui::WebViewCapture& inner) : inner_(inner) {}
    QImage grab(const QRect& area) override {
        const auto start = Clock::now();
        QImage image = inner_.grab(area);
        if (inner_.lastSource() == ui::WebViewCapture::Source::RenderedAgain) {
            ++renderedAgain;
        }
        lastEnd = Clock::now();
        ms += msSince(start, lastEnd);
        if (count++ == 0) {
            firstStart = start;
        }
        return image;
    }
    double ms = 0;
    int count = 0;
    int renderedAgain = 0;  // reads that had to render the view again
    Clock::time_point firstStart, lastEnd;

private:
    ui::WebViewCapture& inner_;
};

// When a label last got a non-empty text.
class LabelWriteWatch : public QObject {
public:
    explicit LabelWriteWatch(QLabel* label) : label_(label) { label->installEventFilter(this); }
    void reset() { written_ = last_ = {}; }
    Clock::time_point written() const { return written_; }
    // The latest write: with the wind read, that of the results for its wind.
    Clock::time_point lastWritten() const { return last_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::ToolTipChange &&
            !label_->text().isEmpty()) {
            last_ = Clock::now();
            if (written_ == Clock::time_point{}) {
                written_ = last_;
            }
        }
        return false;
    }

private:
    QLabel* label_;
    Clock::time_point written_{};
    Clock::time_point last_{};
};

class Bench {
public:
    Bench(bool webGl, int windLook) : webGl_(webGl), windLook_(windLook) {}

    bool open() {
        QUrl page(QString::fromLatin1(kRangeUrl));
        if (windLook_ >= 0) {
            page.setQuery(page.query() + QStringLiteral("&look=%1").arg(windLook_));
        }
        const bool opened = run_.open(page, [this](app::Config& config) {
            if (windLook_ >= 0) {
                config.windArea = kWindDisplay;
            }
        });
        if (!opened) {
            return false;
        }
        f3_ = XKeysymToKeycode(run_.display(), XStringToKeysym("F3"));
        if (!waitForRange()) {
            std::fprintf(stderr, "the practice range did not draw its round\n");
            return false;
        }
        // The first key from XTest's own keyboard makes the server switch the
        // core keyboard to it and tell every client of the new keymap, which the
        // program then reloads: milliseconds the first F3 would carry, where a
        // user's keyboard has long been the one in use. Shift alone does nothing
        // in the program or the page.
        const KeyCode shift = XKeysymToKeycode(run_.display(), XStringToKeysym("Shift_L"));
        XTestFakeKeyEvent(run_.display(), shift, True, CurrentTime);
        XTestFakeKeyEvent(run_.display(), shift, False, CurrentTime);
        XFlush(run_.display());
        if (webGl_ && !startScene()) {
            std::fprintf(stderr, "the WebGL scene does not animate\n");
            return false;
        }
        pause(500);
        return true;
    }

    // Key press to scan end, through the hot key.
    bool pressF3(int presses) {
        auto* last = qobject_cast<QLabel*>(run_.program().ui().widget(ui::Control::Power50Label));
        std::vector<double> times, ends;
        // The window interface sets a label's tool tip right after its text (to the
        // whole text when it is cut off), and a widget reports each tool tip write
        // at once: that is the moment the result is written.
        LabelWriteWatch watch(last);
        auto* windBox = qobject_cast<QLineEdit*>(run_.program().ui().widget(Control::WindBox));
        std::vector<double> winds;
        int windsRead = 0;
        for (int i = 0; i < presses; ++i) {
            // Clear the label well before the press: its repaint (the whole window,
            // game view included, in software GL) would otherwise run first.
            // The wind first: its write gives new results.
            if (windLook_ >= 0) {
                run_.program().ui().setText(Control::WindBox, QStringLiteral("0"));
            }
            run_.program().ui().setText(Control::Power50Label, QString());
            pause(100);
            // A scan still running after 10 s is stopped and the run fails.
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout,
                             [&] { run_.program().state().closing = true; });
            guard.start(10000);
            watch.reset();
            const auto start = Clock::now();
            XTestFakeKeyEvent(run_.display(), f3_, True, CurrentTime);
            XTestFakeKeyEvent(run_.display(), f3_, False, CurrentTime);
            XFlush(run_.display());
            // The press arrives as an event; the scan then runs inside this call.
            while (last->text().isEmpty() && !run_.program().state().closing) {
                QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            }
            const auto end = Clock::now();
            if (run_.program().state().closing) {
                std::fprintf(stderr, "press %d: the scan did not end\n", i + 1);
                return false;
            }
            times.push_back(msSince(start, watch.written()));
            ends.push_back(msSince(start, end));
            if (windLook_ >= 0) {
                // The wind follows the labels, once they are painted, and writes
                // them again.
                while (run_.program().state().scan.busy) {
                    QApplication::processEvents(QEventLoop::AllEvents);
                }
                if (windBox->text() == QStringLiteral("-1.5") &&
                    watch.lastWritten() > watch.written()) {
                    ++windsRead;
                    winds.push_back(msSince(start, watch.lastWritten()));
                }
            }
            pause(150);  // painting and the key release settle
        }
        if (windLook_ >= 0) {
            std::printf("  wind box after the last press: \"%s\"\n", qPrintable(windBox->text()));
            std::printf(
                "F3 -> wind box \"-1.5\" and its results (look %d): %d of %zu presses read it; "
                "median %.2f ms, max %.2f ms\n",
                windLook_, windsRead, times.size(), winds.empty() ? 0.0 : median(winds),
                winds.empty() ? 0.0 : maxOf(winds));
        }
        std::printf("F3 -> Power50Label written: n=%zu median %.2f ms, max %.2f ms\n", times.size(),
                    median(times), maxOf(times));
        // The run's first press is the first F3 the program handles: shown apart
        // from the others.
        if (times.size() > 1) {
            const std::vector<double> rest(times.begin() + 1, times.end());
            std::printf("  first press %.2f ms; the others median %.2f ms, max %.2f ms\n",
                        times.front(), median(rest), maxOf(rest));
        }
        std::printf(
            "F3 -> scan end (window painted with the results): median %.2f ms, p95 %.2f ms, "
            "max %.2f ms (first press %.2f ms)\n",
            median(ends), p95(ends), maxOf(ends), ends.empty() ? 0.0 : ends.front());
        std::printf("  results: FrameWidthLabel \"%s\", Power50Label \"%s\"\n",
                    qPrintable(run_.program().ui().text(Control::FrameWidthLabel)),
                    qPrintable(last->text()));
        return true;
    }

    // The scan called directly, to split its time.
    void scanParts(int scans) {
        std::vector<double> totals, captures, before, after;
        int passes = 0;
        int renderedAgain = 0;
        double captureSum = 0, totalSum = 0;
        ui::WebViewCapture view(run_.main().gameView());
        view.watch(run_.program().overlay()->scanArea());
        pause(200);
        for (int i = 0; i < scans; ++i) {
            TimedCapture capture(view);
            solver::AimState aim;
            locator::ScanFlags flags;
            const bool closing = false;
            platform::HoldCanceller canceller;
            platform::PreciseWaiter waiter(canceller, platform::coarseWaitTuning());
            const auto start = Clock::now();
            locator::minimapScan(run_.program().ui(), aim, flags,
                                 {capture, waiter, app::displayFrameInterval()}, closing);
            const auto end = Clock::now();
            const double total = msSince(start, end);
            totals.push_back(total);
            before.push_back(msSince(start, capture.firstStart));
            after.push_back(msSince(capture.lastEnd, end));
            captures.push_back(capture.ms);
            totalSum += total;
            captureSum += capture.ms;
            passes += capture.count;
            renderedAgain += capture.renderedAgain;
            pause(150);
        }
        std::printf(
            "scan called directly: n=%d median %.2f ms, of which capture median %.2f ms;\n"
            "  capture share %.0f %%, %.2f passes per scan (%d reads rendered the view\n"
            "  again); median %.2f ms before the first capture, %.2f ms from the end of\n"
            "  the last one (pass, pumping, marking, narrowing, showing)\n",
            scans, median(totals), median(captures), 100.0 * captureSum / totalSum,
            static_cast<double>(passes) / scans, renderedAgain, median(before), median(after));
    }

    // One read of the scan's rectangle: from the latest frame (the view has
    // rendered since the area was watched), and a new reader's first read, which
    // has seen no frame yet: drawn in software it copies from the picture the
    // view keeps, with OpenGL it renders the view again.
    void captureAlone(int grabs) {
        const QRect area = run_.program().overlay()->scanArea();
        std::vector<double> latest, first;
        int renderedAgain = 0;
        for (int i = 0; i < grabs; ++i) {
            ui::WebViewCapture fresh(run_.main().gameView());
            auto start = Clock::now();
            QImage image = fresh.grab(area);
            first.push_back(msSince(start));
            if (fresh.lastSource() == ui::WebViewCapture::Source::RenderedAgain) {
                ++renderedAgain;
            }
            start = Clock::now();
            image = fresh.grab(area);
            latest.push_back(msSince(start));
            if (image.isNull()) {
                std::fprintf(stderr, "the read gave no image\n");
                return;
            }
        }
        std::printf(
            "read of %d x %d alone: n=%d; from the latest frame median %.3f ms, max %.3f ms;\n"
            "  a new reader's first read median %.2f ms, max %.2f ms (%d rendered the view "
            "again)\n",
            area.width(), area.height(), grabs, median(latest), maxOf(latest), median(first),
            maxOf(first), renderedAgain);
    }

    // A scan that never finds a frame, stopped after `seconds`.
    bool blankPage(double seconds, long serverPid) {
        bool loaded = false;
        QObject::connect(run_.main().gameView(), &QWebEngineView::loadFinished,
                         [&](bool) { loaded = true; });
        run_.main().gameView()->setUrl(QUrl(QStringLiteral("about:blank")));
        if (!waitFor([&] { return loaded; }, 10000)) {
            std::fprintf(stderr, "about:blank did not load\n");
            return false;
        }
        pause(500);

        // What the program and the X server use with no scan, for comparison.
        {
            const double cpu0 = processCpuMs();
            const double server0 = otherProcessCpuMs(serverPid);
            const auto start = Clock::now();
            // Sleeping in the event loop, not polling it.
            QEventLoop idle;
            QTimer::singleShot(static_cast<int>(seconds * 1000), &idle, &QEventLoop::quit);
            idle.exec();
            const double wall = msSince(start);
            std::printf("blank page, no scan for %.1f s: process CPU %.1f %% of wall time\n",
                        wall / 1000, 100.0 * (processCpuMs() - cpu0) / wall);
            if (serverPid > 0 && server0 >= 0) {
                std::printf("  X server (pid %ld) CPU meanwhile: %.1f %% of wall time\n", serverPid,
                            100.0 * (otherProcessCpuMs(serverPid) - server0) / wall);
            }
        }

        ui::WebViewCapture view(run_.main().gameView());
        view.watch(run_.program().overlay()->scanArea());
        TimedCapture capture(view);
        solver::AimState aim;
        locator::ScanFlags flags;
        const bool closing = false;
        platform::HoldCanceller canceller;
        platform::PreciseWaiter waiter(canceller, platform::coarseWaitTuning());
        // Stopped the way Escape stops it.
        QTimer::singleShot(static_cast<int>(seconds * 1000), [&] { flags.stopRequested = true; });
        double cpu0 = processCpuMs();
        double server0 = otherProcessCpuMs(serverPid);
        auto start = Clock::now();
        locator::minimapScan(run_.program().ui(), aim, flags,
                             {capture, waiter, app::displayFrameInterval()}, closing);
        double wall = msSince(start);
        double cpu = processCpuMs() - cpu0;
        double server = otherProcessCpuMs(serverPid) - server0;
        std::printf(
            "blank page, scan called directly for %.1f s (frame interval %.2f ms): process CPU"
            " %.1f %% of wall time, %d passes (%.1f per s), capture %.1f %% of wall time\n",
            wall / 1000,
            std::chrono::duration<double, std::milli>(app::displayFrameInterval()).count(),
            100.0 * cpu / wall, capture.count, capture.count * 1000.0 / wall,
            100.0 * capture.ms / wall);
        if (serverPid > 0 && server0 >= 0) {
            std::printf("  X server (pid %ld) CPU meanwhile: %.1f %% of wall time\n", serverPid,
                        100.0 * server / wall);
        }

        // The same through the program: F3, then Escape, both through the X server.
        run_.main().activateWindow();
        waitFor([&] { return run_.main().isActiveWindow(); }, 5000);
        const KeyCode escape = XKeysymToKeycode(run_.display(), XStringToKeysym("Escape"));
        bool stopped = false;
        run_.program().ui().setText(Control::FrameWidthLabel, QString());
        QTimer::singleShot(static_cast<int>(seconds * 1000), [&] {
            XTestFakeKeyEvent(run_.display(), escape, True, CurrentTime);
            XTestFakeKeyEvent(run_.display(), escape, False, CurrentTime);
            XFlush(run_.display());
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] { run_.program().state().closing = true; });
        guard.start(static_cast<int>(seconds * 1000) + 10000);
        cpu0 = processCpuMs();
        server0 = otherProcessCpuMs(serverPid);
        start = Clock::now();
        XTestFakeKeyEvent(run_.display(), f3_, True, CurrentTime);
        XTestFakeKeyEvent(run_.display(), f3_, False, CurrentTime);
        XFlush(run_.display());
        // The scan runs inside this loop's event handling until Escape ends it.
        while (!stopped && !run_.program().state().closing) {
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            stopped =
                run_.program().ui().text(Control::FrameWidthLabel) == locator::scanStoppedText();
        }
        wall = msSince(start);
        cpu = processCpuMs() - cpu0;
        server = otherProcessCpuMs(serverPid) - server0;
        guard.stop();
        if (!stopped) {
            std::fprintf(stderr, "F3 on the blank page: Escape did not stop the scan\n");
            return false;
        }
        std::printf(
            "blank page, F3 then Escape after %.1f s: process CPU %.1f %% of wall time,"
            " FrameWidthLabel \"%s\"\n",
            wall / 1000, 100.0 * cpu / wall,
            qPrintable(run_.program().ui().text(Control::FrameWidthLabel)));
        if (serverPid > 0 && server0 >= 0) {
            std::printf("  X server (pid %ld) CPU meanwhile: %.1f %% of wall time\n", serverPid,
                        100.0 * server / wall);
        }
        return true;
    }

private:
    bool waitForRange() {
        bool drawn = false;
        QElapsedTimer t;
        t.start();
        while (!drawn && t.elapsed() < 30000) {
            bool answered = false;
            run_.main().gameView()->page()->runJavaScript(
                QStringLiteral("window.rangeRound !== undefined"), [&](const QVariant& v) {
                    answered = true;
                    drawn = v.toBool();
                });
            waitFor([&] { return answered; }, 2000);
            if (!drawn) {
                pause(100);
            }
        }
        return drawn;
    }

    QVariant pageValue(const QString& script) {
        bool answered = false;
        QVariant value;
        run_.main().gameView()->page()->runJavaScript(script, [&](const QVariant& v) {
            answered = true;
            value = v;
        });
        waitFor([&] { return answered; }, 2000);
        return value;
    }

    bool startScene() {
        pageValue(testing_support::webGlSceneScript(QRect(0, 200, 1005, 410)));
        if (!waitFor([&] { return pageValue(QStringLiteral("window.sceneFrames")).toInt() > 30; },
                     10000)) {
            return false;
        }
        std::printf("WebGL scene animating (%s)\n",
                    qPrintable(pageValue(QStringLiteral("window.sceneWebGl")).toString()));
        return true;
    }

    bool webGl_ = false;
    int windLook_ = -1;  // the look of the wind the scan reads; -1: no wind area
    bench_support::ProgramRun run_;
    KeyCode f3_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    bench_support::Application application(argc, argv);  // as the program
    int presses = 30;
    double blankSeconds = 3;
    long serverPid = 0;
    bool webGl = false;
    int windLook = -1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--presses") && i + 1 < argc) {
            presses = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--blank-seconds") && i + 1 < argc) {
            blankSeconds = std::max(0.1, std::atof(argv[++i]));
        } else if (!std::strcmp(argv[i], "--server-pid") && i + 1 < argc) {
            serverPid = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--webgl")) {
            webGl = true;
        } else if (!std::strcmp(argv[i], "--wind") && i + 1 < argc) {
            windLook = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    Bench bench(webGl, windLook);
    if (!bench.open() || !bench.pressF3(presses)) {
        return 1;
    }
    bench.scanParts(presses);
    bench.captureAlone(presses);
    if (!bench.blankPage(blankSeconds, serverPid)) {
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
