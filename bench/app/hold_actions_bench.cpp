// How exactly a SPACE hold lasts in the real program, as a page measures it,
// when the user opens the help window or presses F3 during the hold. Both wait
// for the key-up, so the hold must come out as long as a hold left alone. Run
// under an X server (e.g. Xvfb); as root the web engine also needs
// QTWEBENGINE_DISABLE_SANDBOX=1.
//
//   bench_app_hold_actions [--holds N]
//
// Each hold is the high throw's 3850 ms (HighThrowAttack), clicked through XTest; the help
// click or the F3 press comes 0.6 s into it. The help window is closed and the
// scan (the page has no minimap) stopped with Escape before the next hold.

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/help_window.h"
#include "app/main_window.h"
#include "app/program.h"
#include "bench_support/application.h"
#include "bench_support/pause.h"
#include "bench_support/program_run.h"
#include "support/wait.h"
#include "ui/qt_ui.h"
#include "ui/ui.h"

namespace {

const char kKeyPage[] =
    "data:text/html,<html><body><script>window.keys=[];"
    "for(const t of ['keydown','keyup'])addEventListener(t,e=>{if(e.code==='Space')"
    "keys.push(e.timeStamp)},true);</script>keys</body></html>";

constexpr double kHoldMs = 3850;

struct Stats {
    double median, p95, max;
};

Stats statsOf(std::vector<double> errors) {
    for (double& e : errors) {
        e = std::abs(e);
    }
    std::sort(errors.begin(), errors.end());
    const auto at = [&](double q) {
        return errors[std::min(errors.size() - 1, static_cast<std::size_t>(q * errors.size()))];
    };
    return {at(0.5), at(0.95), errors.back()};
}

class Bench {
public:
    bool open() {
        if (!run_.open(QUrl(QString::fromUtf8(kKeyPage)))) {
            return false;
        }
        // A throw fires only at an angle the game can aim.
        run_.program().ui().setText(ui::Control::HighThrowAngleLabel, QStringLiteral("75"));
        return true;
    }

    // One hold with `action` 0.6 s into it; the hold's error in ms as the page saw
    // it, or NaN when the page did not see one.
    double hold(const std::function<void()>& action) {
        const int seen = pageKeys().size();
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (run_.program().holdGate().holding()) {
                return;
            }
            if (auto* help = qobject_cast<app::HelpWindow*>(QApplication::activeModalWidget())) {
                help->reject();
            } else if (run_.program().state().scan.busy) {
                key("Escape");
                poll.stop();
            }
        });
        if (action) {
            QTimer::singleShot(600, &run_.main(), action);
        }
        poll.start();
        click(ui::Control::HighThrowAttack);
        std::vector<double> keys;
        testing_support::waitFor(
            [&] { return (keys = pageKeys()).size() >= static_cast<std::size_t>(seen + 2); },
            20000);
        testing_support::waitFor(
            [&] { return !QApplication::activeModalWidget() && !run_.program().state().scan.busy; },
            5000);
        bench_support::pause(200);
        if (keys.size() != static_cast<std::size_t>(seen + 2)) {
            return NAN;
        }
        return keys[seen + 1] - keys[seen] - kHoldMs;
    }

    void click(ui::Control c) { run_.click(run_.program().ui().widget(c)); }
    void key(const char* keysym) { run_.key(keysym); }

private:
    std::vector<double> pageKeys() {
        std::vector<double> out;
        bool done = false;
        run_.main().gameView()->page()->runJavaScript(
            QStringLiteral("JSON.stringify(window.keys)"), [&](const QVariant& v) {
                for (const QJsonValue& t : QJsonDocument::fromJson(v.toString().toUtf8()).array()) {
                    out.push_back(t.toDouble());
                }
                done = true;
            });
        testing_support::waitFor([&] { return done; }, 5000);
        return out;
    }

    bench_support::ProgramRun run_;
};

}  // namespace

int main(int argc, char** argv) {
    bench_support::Application application(argc, argv);  // as the program
    int holds = 10;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--holds") && i + 1 < argc) {
            holds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    Bench bench;
    if (!bench.open()) {
        return 1;
    }
    const struct {
        const char* name;
        std::function<void()> action;
    } cases[] = {
        {"nothing", nullptr},
        {"help window clicked", [&] { bench.click(ui::Control::HelpButton); }},
        {"F3 pressed", [&] { bench.key("F3"); }},
    };
    // Interleaved, so that a stretch of machine load does not fall on one case.
    std::vector<std::vector<double>> errors(std::size(cases));
    for (int i = 0; i < holds; ++i) {
        for (std::size_t c = 0; c < std::size(cases); ++c) {
            const double e = bench.hold(cases[c].action);
            if (std::isnan(e)) {
                std::fprintf(stderr, "%s: the page saw no hold\n", cases[c].name);
                return 1;
            }
            errors[c].push_back(e);
        }
    }
    std::printf("3850 ms hold, page-measured |error|, %d holds each:\n", holds);
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Stats s = statsOf(errors[c]);
        std::printf("  %-20s median %.1f ms, p95 %.1f ms, max %.1f ms\n", cases[c].name, s.median,
                    s.p95, s.max);
    }
    return 0;
}
