// The attack buttons of the real main window: a click holds SPACE in the game view
// for the time the power label asks, the page sees one keydown and one keyup, and
// closing the window during a hold still releases the key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QVariant>
#include <QWebEngineView>
#include <QWindow>

#include <functional>

#include "app/main_window.h"
#include "app/program.h"
#include "app/program_fixture.h"
#include "platform/qt_ui.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using testing_support::waitFor;

using platform::Control;

// Records every key event the page sees.
const char kKeyPage[] =
    "data:text/html,<html><body><script>window.keys=[];"
    "for(const t of ['keydown','keyup'])addEventListener(t,e=>keys.push("
    "{type:e.type,key:e.key,code:e.code,keyCode:e.keyCode,repeat:e.repeat,t:e.timeStamp}),true);"
    "</script>keys</body></html>";

struct KeyEvent {
    QString type, key, code;
    int keyCode = 0;
    bool repeat = false;
    double t = 0;
};

class Attack : public app_testing::ProgramTest {
protected:
    void SetUp() override {
        app::Config config;
        config.startPage = QUrl(QString::fromUtf8(kKeyPage));
        launch(config);
        bool loaded = false;
        QObject::connect(main->gameView(), &QWebEngineView::loadFinished,
                         [&](bool ok) { loaded = ok; });
        ASSERT_TRUE(waitFor([&] { return loaded && main->windowHandle()->isExposed(); }, 30000));
        ASSERT_NO_FATAL_FAILURE(activate());
    }
    QList<KeyEvent> keys() {
        QList<KeyEvent> out;
        bool done = false;
        main->gameView()->page()->runJavaScript(
            QStringLiteral("JSON.stringify(window.keys)"), [&](const QVariant& v) {
                for (const QJsonValue& e : QJsonDocument::fromJson(v.toString().toUtf8()).array()) {
                    const QJsonObject o = e.toObject();
                    out.append({o["type"].toString(), o["key"].toString(), o["code"].toString(),
                                o["keyCode"].toInt(), o["repeat"].toBool(), o["t"].toDouble()});
                }
                done = true;
            });
        waitFor([&] { return done; });
        return out;
    }
    void click(const char* name) {
        auto* w = main->findChild<QWidget*>(QString::fromUtf8(name));
        const QPoint p = w->mapToGlobal(w->rect().center());
        testing_support::xClick(p.x(), p.y());
    }
};

struct HoldCase {
    const char* button;
    const char* label;  // nullptr for the fixed-time throws
    const char* power;
    double ms;
};

TEST_F(Attack, ButtonsHoldSpaceForTheTimeTheirPowerAsks) {
    const HoldCase cases[] = {
        {"按钮9", "标签45", "58", 2450},  // 2050 + 8 × 50
        {"按钮7", "标签50", "7", 3175},   // one character counts twice
        {"按钮6", nullptr, nullptr, 1675},
        {"按钮10", "标签65", "", 0},  // no result yet: a 0 ms press
    };
    int seen = 0;
    for (const HoldCase& c : cases) {
        if (c.label) {
            Control label{};
            ASSERT_TRUE(platform::controlFromName(QString::fromUtf8(c.label), &label));
            program->ui().setText(label, QString::fromUtf8(c.power));
        }
        click(c.button);
        QList<KeyEvent> got;
        ASSERT_TRUE(waitFor([&] { return (got = keys()).size() == seen + 2; }, 15000)) << c.button;
        const KeyEvent& down = got[seen];
        const KeyEvent& up = got[seen + 1];
        EXPECT_EQ(down.type, "keydown");
        EXPECT_EQ(up.type, "keyup");
        for (const KeyEvent& e : {down, up}) {
            EXPECT_EQ(e.key, " ");
            EXPECT_EQ(e.code, "Space");
            EXPECT_EQ(e.keyCode, 32);
            EXPECT_FALSE(e.repeat);
        }
        // A generous bound: this checks the wiring; the benchmark measures precision.
        EXPECT_NEAR(up.t - down.t, c.ms, 40.0) << c.button;
        seen += 2;
    }
}

TEST_F(Attack, ClosingTheWindowDuringAHoldReleasesSpaceAndEndsPromptly) {
    // The hold runs inside the click's handler, which keeps handling events: the
    // close arrives there half a second into the 3850 ms hold.
    QTimer::singleShot(500, main, [&] { main->close(); });
    click("按钮4");
    ASSERT_TRUE(waitFor([&] { return !main->isVisible(); }, 5000));
    QList<KeyEvent> got;
    ASSERT_TRUE(waitFor([&] { return (got = keys()).size() == 2; }, 5000));
    EXPECT_EQ(got[0].type, "keydown");
    EXPECT_EQ(got[1].type, "keyup");
    EXPECT_EQ(got[1].code, "Space");
    // The key went up long before the 3850 ms were over.
    EXPECT_LT(got[1].t - got[0].t, 2000.0);
}

}  // namespace
