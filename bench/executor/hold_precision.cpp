// Measures how exactly a SPACE hold lasts, as the game page sees it: a real web
// view records keydown/keyup time stamps while holds of the game's typical
// lengths run. Run under an X server (e.g. Xvfb); as root the web engine also
// needs QTWEBENGINE_DISABLE_SANDBOX=1.
//
//   bench_executor_hold [--mode precise|plain|timings|both] [--repeats N] [--margin-us N]
//                       [--quiet-us N] [--load] [--load-ms N] [--spinners N]
//                       [--priority ordinary|realtime|both] [--webgl]
//
// "plain" is a nested QEventLoop quit by a PreciseTimer, for comparison; "timings"
// a nested hold, a cancelled one and the waiter alone. --load
// keeps the GUI thread busy for 3 ms (--load-ms N: N ms) every 16 ms, as heavy
// painting would (a software-rendered repaint of a busy page takes 10 ms and more).
// --spinners N starts N processes that spin for the whole run, a busy machine.
// --priority: the precise holds at the thread's ordinary priority, real-time
// (as the program holds: directly as root or with RLIMIT_RTPRIO, else through
// RealtimeKit on the system bus), or both one after the other (the default).
// --webgl: the page animates a WebGL scene over the game view's whole size (1005 x
// 610) the whole time, as a WebGL game does.

#include <QApplication>

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_support/application.h"
#include "bench_support/pause.h"
#include "executor/hold_space.h"
#include "platform/precise_wait.h"
#include "platform/thread_priority.h"
#include "support/key_log_view.h"
#include "support/recording_ui.h"
#include "support/webgl_scene.h"
#include "ui/webview_key_sender.h"

namespace {

using Clock = std::chrono::steady_clock;

class PlainLoopWaiter : public platform::PumpingWaiter {
public:
    using platform::PumpingWaiter::waitWhilePumping;
    void waitWhilePumping(std::chrono::nanoseconds d, Clock::time_point from) override {
        const auto ms =
            std::max(std::chrono::milliseconds(0),
                     std::chrono::ceil<std::chrono::milliseconds>(from + d - Clock::now()));
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// Notes when each key event was sent, to tell the waiter's lateness apart from
// the engine's.
class TimedKeys : public ui::KeySender {
public:
    explicit TimedKeys(QWebEngineView* view) : keys_(view) {}
    void spaceDown() override {
        down = Clock::now();
        keys_.spaceDown();
    }
    void spaceUp() override {
        up = Clock::now();
        const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
        realtimeAtUp = policy == SCHED_FIFO || policy == SCHED_RR;
        keys_.spaceUp();
    }
    Clock::time_point down, up;
    bool realtimeAtUp = false;  // the thread ran real-time when it released the key

private:
    ui::WebViewKeySender keys_;
};

class ViewUi : public testing_support::RecordingUi {
public:
    explicit ViewUi(QWebEngineView& view) : view_(view) {}
    void setFocus(Control c) override {
        if (c == Control::GameView) {
            view_.setFocus();
        }
    }

private:
    QWebEngineView& view_;
};

// Nearest-rank percentile of an unsorted sample.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

void printRow(const char* name, const std::vector<double>& errors) {
    std::vector<double> absolute(errors.size());
    std::transform(errors.begin(), errors.end(), absolute.begin(),
                   [](double e) { return std::fabs(e); });
    std::printf(
        "%-8s n=%-3zu error median %+7.3f p95 %+7.3f | |error| median %6.3f p95 %6.3f max %6.3f "
        "ms\n",
        name, errors.size(), percentile(errors, 50), percentile(errors, 95),
        percentile(absolute, 50), percentile(absolute, 95), percentile(absolute, 100));
}

// Busies the GUI thread for a while at a steady rate.
void burn(std::chrono::microseconds d) {
    const auto end = Clock::now() + d;
    while (Clock::now() < end) {
    }
}

// Processes that spin until killed: the machine's other work.
std::vector<pid_t> startSpinners(int n) {
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Ends with the benchmark, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            volatile unsigned long x = 0;
            for (;;) {
                x = x + 1;
            }
        }
        if (pid > 0) {
            pids.push_back(pid);
        }
    }
    return pids;
}

void stopSpinners(const std::vector<pid_t>& pids) {
    for (const pid_t pid : pids) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool run(const char* mode, platform::PumpingWaiter& waiter, testing_support::KeyLogView& page,
         int repeats, platform::ThreadPriority& priority) {
    ViewUi ui(page.view);
    TimedKeys keys(&page.view);
    const int lengths[] = {50, 425, 1225, 2450, 3655, 4105};
    std::map<int, std::vector<double>> byLength;
    std::vector<double> all;
    std::vector<double> sent;
    int missed = 0;
    int realtimeReleases = 0;
    std::optional<std::pair<double, bool>> first;  // the first hold: error, real-time

    for (int r = 0; r < repeats; ++r) {
        for (const int ms : lengths) {
            page.clear();
            executor::holdSpace(ui, keys, waiter, std::chrono::milliseconds(ms), priority);
            const auto k = page.keys(2);
            if (k.size() != 2 || k[0].type != "keydown" || k[1].type != "keyup") {
                // On a loaded machine the page can be slow to report; count it
                // and go on, a run of missed holds still ends the mode.
                std::fprintf(stderr, "%s: hold of %d ms: page saw %lld events:", mode, ms,
                             static_cast<long long>(k.size()));
                for (const auto& e : k) {
                    std::fprintf(stderr, " %s%s", qPrintable(e.type), e.repeat ? "(repeat)" : "");
                }
                std::fprintf(stderr, "\n");
                if (++missed > repeats) {
                    return false;
                }
                bench_support::pause(300);
                continue;
            }
            const double error = (k[1].timeStamp - k[0].timeStamp) - ms;
            realtimeReleases += keys.realtimeAtUp ? 1 : 0;
            if (!first) {
                first.emplace(error, keys.realtimeAtUp);
            }
            byLength[ms].push_back(error);
            all.push_back(error);
            sent.push_back(std::chrono::duration<double, std::milli>(keys.up - keys.down).count() -
                           ms);
            bench_support::pause(100);
        }
    }
    std::printf(
        "mode %s: measured - requested, from the page's time stamps; the last row\n"
        "from the steady clock around the two sends\n",
        mode);
    for (const auto& [ms, errors] : byLength) {
        printRow((std::to_string(ms) + " ms").c_str(), errors);
    }
    printRow("overall", all);
    printRow("sent", sent);
    if (first) {
        std::printf("first hold after start: %+.1f ms, released at %s priority\n", first->first,
                    first->second ? "real-time" : "ordinary");
    }
    std::printf("holds released at real-time priority: %d of %zu\n", realtimeReleases, all.size());
    if (missed > 0) {
        std::printf("holds the page did not report in full: %d\n", missed);
    }
    std::fflush(stdout);
    return true;
}

// What the tests leave to this benchmark, with the precise waiter: a 200 ms hold
// nested 100 ms into a 600 ms one (both as the page measures them), how soon a
// cancelled hold ends, and how late the waiter alone returns.
void runTimings(testing_support::KeyLogView& page, int repeats) {
    ViewUi ui(page.view);
    ui::WebViewKeySender keys(&page.view);
    std::vector<double> nestedStart, inner, outer, cancelled, late;
    for (int r = 0; r < repeats; ++r) {
        platform::HoldCanceller canceller;
        platform::PreciseWaiter waiter(canceller);
        page.clear();
        QTimer::singleShot(
            100, [&] { executor::holdSpace(ui, keys, waiter, std::chrono::milliseconds(200)); });
        executor::holdSpace(ui, keys, waiter, std::chrono::milliseconds(600));
        const auto k = page.keys(4);
        if (k.size() == 4) {
            nestedStart.push_back(k[1].timeStamp - k[0].timeStamp - 100);
            inner.push_back(k[2].timeStamp - k[1].timeStamp - 200);
            outer.push_back(k[3].timeStamp - k[0].timeStamp - 600);
        }
        bench_support::pause(100);

        platform::HoldCanceller stop;
        platform::PreciseWaiter stoppable(stop);
        page.clear();
        QTimer::singleShot(100, [&] { stop.cancel(); });
        executor::holdSpace(ui, keys, stoppable, std::chrono::milliseconds(5000));
        const auto c = page.keys(2);
        if (c.size() == 2) {
            cancelled.push_back(c[1].timeStamp - c[0].timeStamp - 100);
        }
        bench_support::pause(100);

        for (const std::chrono::nanoseconds d :
             {std::chrono::nanoseconds(500'000), std::chrono::nanoseconds(1'500'000),
              std::chrono::nanoseconds(2'000'000), std::chrono::nanoseconds(37'000'000)}) {
            const auto start = Clock::now();
            waiter.waitWhilePumping(d);
            late.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start - d).count());
        }
    }
    std::printf("precise waiter, measured - expected (ms):\n");
    printRow("nested", nestedStart);
    printRow("inner", inner);
    printRow("outer", outer);
    printRow("cancel", cancelled);
    printRow("waiter", late);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bench_support::Application app(argc, argv);  // as the program
    std::string mode = "both";
    int repeats = 10;
    platform::WaitTuning tuning;
    bool load = false;
    int loadMs = 3;
    int spinners = 0;
    bool webGl = false;
    std::string priorities = "both";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mode") && i + 1 < argc) {
            mode = argv[++i];
        } else if (!std::strcmp(argv[i], "--repeats") && i + 1 < argc) {
            repeats = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--margin-us") && i + 1 < argc) {
            tuning.dispatcherMargin = std::chrono::microseconds(std::atol(argv[++i]));
        } else if (!std::strcmp(argv[i], "--quiet-us") && i + 1 < argc) {
            tuning.quietTime = std::chrono::microseconds(std::atol(argv[++i]));
        } else if (!std::strcmp(argv[i], "--load")) {
            load = true;
        } else if (!std::strcmp(argv[i], "--load-ms") && i + 1 < argc) {
            load = true;
            loadMs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--spinners") && i + 1 < argc) {
            spinners = std::max(0, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--webgl")) {
            webGl = true;
        } else if (!std::strcmp(argv[i], "--priority") && i + 1 < argc) {
            priorities = argv[++i];
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    testing_support::KeyLogView page;
    if (webGl) {
        page.view.resize(1005, 610);
    }
    if (!page.load()) {
        // A compositor without a seat (weston's headless one) never activates
        // the window, so the page never gets the focus.
        std::fprintf(stderr, "the key log page did not load or did not get the focus\n");
        return 1;
    }
    if (webGl) {
        page.eval(testing_support::webGlSceneScript(QRect(0, 0, 1005, 610)));
        if (!testing_support::waitFor(
                [&] { return page.eval(QStringLiteral("window.sceneFrames")).toInt() > 30; })) {
            std::fprintf(stderr, "the WebGL scene does not animate\n");
            return 1;
        }
        std::printf("WebGL scene animating (%s)\n",
                    qPrintable(page.eval(QStringLiteral("window.sceneWebGl")).toString()));
    }
    QTimer busy;
    if (load) {
        std::printf("GUI thread loaded: %d ms busy every 16 ms\n", loadMs);
        QObject::connect(&busy, &QTimer::timeout,
                         [loadMs] { burn(std::chrono::milliseconds(loadMs)); });
        busy.start(16);
    }

    const std::vector<pid_t> spinning = startSpinners(spinners);
    std::printf("user %u, %d spinning processes\n", static_cast<unsigned>(geteuid()), spinners);
    platform::UnchangedPriority ordinary;
    bool ok = true;
    if (mode == "precise" || mode == "both") {
        platform::HoldCanceller canceller;
        platform::PreciseWaiter waiter(canceller, tuning);
        std::printf("dispatcher margin %lld us, quiet %lld us\n",
                    static_cast<long long>(tuning.dispatcherMargin.count()),
                    static_cast<long long>(tuning.quietTime.count()));
        if (priorities == "ordinary" || priorities == "both") {
            ok = run("precise", waiter, page, repeats, ordinary) && ok;
        }
        if (priorities == "realtime" || priorities == "both") {
            // Made right before the holds, as at the program's start: the first
            // hold runs while the system's real-time service is still being asked.
            const auto realtime = platform::makeRealtimePriority();
            ok = run("precise, real-time", waiter, page, repeats, *realtime) && ok;
        }
    }
    if (mode == "plain" || mode == "both") {
        PlainLoopWaiter waiter;
        ok = run("plain", waiter, page, repeats, ordinary) && ok;
    }
    stopSpinners(spinning);
    if (mode == "timings" || mode == "both") {
        runTimings(page, repeats);
    }
    return ok ? 0 : 1;
}
