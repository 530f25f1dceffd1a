// Login plus game page entry through the real main window against the loopback
// portal double, and the program's memory once the game page is shown (the program
// and its web engine processes). Needs an X server; run by hand:
//   bench_app_portal [--rounds N]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/main_window.h"
#include "app/program.h"
#include "bench_support/application.h"
#include "bench_support/pause.h"
#include "support/portal_double.h"
#include "support/portal_double_config.h"
#include "support/wait.h"
#include "ui/qt_ui.h"

namespace {

using bench_support::pause;
using testing_support::waitFor;
using ui::Control;

// Sums a /proc/<pid>/smaps_rollup field (kB) over this process and all its
// descendants (the web engine's zygote starts the renderers).
long memoryKb(const char* field) {
    std::vector<long> pids{static_cast<long>(QCoreApplication::applicationPid())};
    for (std::size_t i = 0; i < pids.size(); ++i) {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pids[i]));
        if (children.open(QIODevice::ReadOnly)) {
            for (const QByteArray& p : children.readAll().split(' ')) {
                if (p.trimmed().toLong() > 0) {
                    pids.push_back(p.trimmed().toLong());
                }
            }
        }
    }
    long total = 0;
    for (long pid : pids) {
        QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith(field)) {
                total += line.mid(std::strlen(field)).trimmed().split(' ').first().toLong();
            }
        }
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    bench_support::Application application(argc, argv);  // as the program
    int rounds = 20;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds")) {
            rounds = std::max(1, std::atoi(argv[++i]));
        }
    }
    QTemporaryDir folder;
    portal_testing::PortalDouble server;
    const app::Config config = app_testing::portalDoubleConfig(server, folder.path());
    app::Program program(config);
    program.start();
    app::MainWindow* main = program.mainWindow();
    if (!waitFor([&] { return main->windowHandle() && main->windowHandle()->isExposed(); },
                 30000)) {
        std::fprintf(stderr, "the main window did not show\n");
        return 1;
    }
    program.ui().setText(Control::UserNameBox, QStringLiteral("player"));
    program.ui().setText(Control::PasswordBox, QStringLiteral("secret"));

    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        emit program.ui().clicked(Control::LoginButton);  // the login button's own handler
        const auto end = std::chrono::steady_clock::now();
        if (!program.state().portal.loggedIn) {
            std::fprintf(stderr, "login %d failed\n", i + 1);
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        pause(50);
    }
    bool loaded = false;
    QObject::connect(main->gameView(), &QWebEngineView::loadFinished, [&] { loaded = true; });
    emit program.ui().clicked(Control::LoginButton);
    waitFor([&] { return loaded; }, 30000);
    pause(2000);  // the page's frame and picture load too

    std::sort(ms.begin(), ms.end());
    std::printf("login + game page entry (loopback double): n=%zu median %.2f ms, max %.2f ms\n",
                ms.size(), ms[ms.size() / 2], ms.back());
    std::printf(
        "memory with the game page shown (program + web engine processes): "
        "RSS %ld MiB, PSS %ld MiB\n",
        memoryKb("Rss:") / 1024, memoryKb("Pss:") / 1024);
    return 0;
}
