// Real HTML5 game engines from the npm registry (tests/engines/package.json) as
// the game view's page, served over HTTP as a game is: each gets WebGL, draws what
// it was asked to (read back from the view as F3 reads it), and its keyboard sees
// one SPACE hold per attack, as long as the attack's power says.
#include <gtest/gtest.h>

#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineView>

#include <map>

#include "executor/hold_time.h"
#include "support/http_server_compat.h"
#include "support/program_fixture.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using testing_support::waitFor;
using ui::Control;

struct Engine {
    const char* name;
    const char* page;
    const char* library;  // below tests/engines/
};

class Engines : public app_testing::ProgramTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override {
        const Engine& e = GetParam();
        const QString folder = QStringLiteral(MORVATH_ENGINE_PAGES);
        // Only these files: the pages and the engines' own builds.
        const std::map<QString, std::pair<QString, QByteArray>> files{
            {QStringLiteral("/page.html"), {folder + u'/' + e.page, "text/html"}},
            {QStringLiteral("/%1").arg(e.library), {folder + u'/' + e.library, "text/javascript"}}};
        for (const auto& [path, file] : files) {
            ASSERT_TRUE(QFile::exists(file.first))
                << file.first.toStdString() << " is missing: run scripts/install-test-pages.sh";
        }
        server.route(QStringLiteral("/<arg>"), [files](const QUrl& url) {
            const auto found = files.find(u'/' + url.path());
            if (found == files.end()) {
                return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
            }
            QFile file(found->second.first);
            if (!file.open(QIODevice::ReadOnly)) {
                return QHttpServerResponse(QHttpServerResponse::StatusCode::InternalServerError);
            }
            return QHttpServerResponse(found->second.second, file.readAll());
        });
        port = testing_support::listenOnLoopback(server);
        ASSERT_GT(port, 0);
    }

    // The engine's state, once it has drawn frames; empty when it did not.
    QJsonObject running() {
        const auto state =
            pageValue(QStringLiteral("window.engine && window.engine().frames > 10 ? "
                                     "JSON.stringify(window.engine()) : null"));
        return state ? QJsonDocument::fromJson(state->toString().toUtf8()).object() : QJsonObject();
    }

    QHttpServer server;
    quint16 port = 0;
};

TEST_P(Engines, StartsWithWebGlDrawsAndSeesOneHoldPerAttack) {
    ASSERT_NO_FATAL_FAILURE(
        startOnPage(QUrl(QStringLiteral("http://127.0.0.1:%1/page.html").arg(port))));
    const QJsonObject state = running();
    ASSERT_FALSE(state.isEmpty()) << "the engine did not start";
    EXPECT_TRUE(state[QStringLiteral("webgl")].toBool()) << "the engine drew without WebGL";
    const auto contexts = pageValue(
        QStringLiteral("(() => { const c = t => !!document.createElement('canvas').getContext(t);"
                       " return JSON.stringify([c('webgl'), c('webgl2')]); })()"));
    ASSERT_TRUE(contexts);
    EXPECT_EQ(contexts->toString(), QStringLiteral("[true,true]"));

    // The window is still drawn in software: WebGL is the engine's own.
    auto* renderWidget = qobject_cast<QQuickWidget*>(main->gameView()->focusProxy());
    ASSERT_NE(renderWidget, nullptr);
    EXPECT_EQ(renderWidget->quickWindow()->rendererInterface()->graphicsApi(),
              QSGRendererInterface::Software);

    // The still square (red) on the engine's background (green), as F3 reads them,
    // once the engine's frames have reached the view.
    const QPoint view = main->gameView()->mapToGlobal(QPoint(0, 0));
    const auto near = [](QRgb got, QRgb want) {
        return std::abs(qRed(got) - qRed(want)) <= 2 && std::abs(qGreen(got) - qGreen(want)) <= 2 &&
               std::abs(qBlue(got) - qBlue(want)) <= 2;
    };
    QRgb square = 0, background = 0;
    const bool drawn = waitFor([&] {
        const QImage shot = shownView(QRect(view, QSize(1005, 610)));
        if (shot.isNull()) {
            return false;
        }
        const qreal dpr = shot.devicePixelRatio();
        square = shot.pixel(int(70 * dpr), int(450 * dpr));
        background = shot.pixel(int(900 * dpr), int(550 * dpr));
        return near(square, qRgb(0xd0, 0x20, 0x20)) && near(background, qRgb(0x1d, 0x7f, 0x3a));
    });
    EXPECT_TRUE(drawn) << std::hex << "square " << square << ", background " << background;

    // Two attacks: each is one press and one release of the length the power says.
    activate();
    const struct {
        Control button, label;
        const char* power;
    } attacks[] = {{Control::Power45Attack, Control::Power45Label, "58"},
                   {Control::Power30Attack, Control::Power30Label, "23"}};
    int done = 0;
    for (const auto& a : attacks) {
        program->ui().setText(a.label, QString::fromLatin1(a.power));
        auto* button = control(a.button);
        const QPoint p = button->mapToGlobal(button->rect().center());
        testing_support::xClick(p.x(), p.y());
        const int holdMs = int(executor::powerTextToHoldTime(QString::fromLatin1(a.power)).count());
        ASSERT_TRUE(waitFor(
            [&] {
                const auto n = pageValue(QStringLiteral("String(window.holds.length)"));
                return n && n->toString().toInt() == done + 1 && !program->holdGate().holding();
            },
            holdMs + 15000))
            << a.power;
        ++done;
        const auto seen = pageValue(QStringLiteral("JSON.stringify([window.downs, window.holds])"));
        ASSERT_TRUE(seen);
        const QJsonArray s = QJsonDocument::fromJson(seen->toString().toUtf8()).array();
        EXPECT_EQ(s[0].toInt(), done) << "presses the engine saw";
        const double held = s[1].toArray().last().toDouble();
        // Never shorter than the power's time; the bound above only tells a hold
        // of another length (how exact it is, is the hold benchmark's business).
        EXPECT_GE(held, holdMs - 1.0) << a.power;
        EXPECT_LT(held, holdMs * 1.5 + 100) << a.power;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Engines,
                         ::testing::Values(Engine{"PixiNeedsWebGl", "pixi.html",
                                                  "node_modules/pixi.js/dist/pixi.min.js"},
                                           Engine{"PhaserPrefersWebGl", "phaser.html",
                                                  "node_modules/phaser/dist/phaser.min.js"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
