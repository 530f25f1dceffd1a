// How long the game view takes to show a saved page, handed over in memory with the
// portal's origin or loaded from its file, by page size; and what the size check
// costs. Needs an X server; run by hand:
//   bench_app_page_show [--rounds N]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "bench_support/application.h"
#include "net/untrusted_page.h"

namespace {

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

// A page of `size` bytes in lines of 80: letters (left as they are when handed over
// in memory), or GBK text (two bytes a character, each percent-encoded to three
// characters).
QByteArray pageOf(qsizetype size, bool gbk) {
    QByteArray page = "<html><head><meta charset=\"gbk\"></head><body><pre>";
    const QByteArray unit = gbk ? QByteArray("\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBC") : "texts";
    QByteArray line;
    while (line.size() < 79) {
        line += unit;
    }
    line += '\n';
    while (page.size() < size - 20) {
        page += line;
    }
    return page + "</pre></body></html>";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bench_support::Application application(argc, argv);  // as the program
    int rounds = 10;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds")) {
            rounds = std::max(1, std::atoi(argv[++i]));
        }
    }
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("go.htm"));
    QWebEngineView view;
    auto* page = new net::UntrustedPage(&view);
    view.setPage(page);
    view.resize(1005, 610);
    view.show();
    bool loaded = false;
    bool ok = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool r) {
        loaded = true;
        ok = r;
    });
    const QUrl origin(QStringLiteral("http://127.0.0.1:9/go.xhtml?id=108"));

    struct Case {
        const char* label;
        qsizetype size;
        bool gbk;
    };
    const Case cases[] = {{"100 KiB", 100 << 10, false}, {"600 KiB", 600 << 10, false},
                          {"600 KiB", 600 << 10, true},  {"1.9 MiB", 1900 << 10, false},
                          {"700 KiB", 700 << 10, true},  {"2.1 MiB", 2100 << 10, false},
                          {"8 MiB", 8 << 20, false}};
    std::printf("%-8s %-6s %10s %14s %14s\n", "page", "text", "check ms", "memory ms", "file ms");
    for (const Case& c : cases) {
        const QByteArray html = pageOf(c.size, c.gbk);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(html);
        f.close();
        QElapsedTimer t;
        t.start();
        const bool fits = net::UntrustedPage::fitsInMemory(html);
        const double checkMs = t.nsecsElapsed() / 1e6;
        std::vector<double> inMemory, fromFile;
        for (int i = 0; i < rounds; ++i) {
            for (const bool memory : {true, false}) {
                if (memory && !fits) {
                    continue;
                }
                loaded = false;
                t.restart();
                // A non-web origin sends the page to its file.
                page->showSavedPage(html, memory ? origin : QUrl(), path);
                if (!waitFor([&] { return loaded; }, 120000) || !ok) {
                    std::fprintf(stderr, "%s did not load\n", c.label);
                    return 1;
                }
                (memory ? inMemory : fromFile).push_back(t.nsecsElapsed() / 1e6);
            }
        }
        std::printf("%-8s %-6s %10.2f %14s %14.1f\n", c.label, c.gbk ? "GBK" : "ASCII", checkMs,
                    fits ? QByteArray::number(median(inMemory), 'f', 1).constData() : "too large",
                    median(fromFile));
    }
    return 0;
}
