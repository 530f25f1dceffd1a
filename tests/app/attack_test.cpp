// The attack buttons of the real main window: a click holds SPACE in the game view,
// the page sees one keydown and one keyup, and closing the window during a hold
// still releases the key. How long the holds last, as the page measures them, is
// the benchmarks' business (bench_executor_hold, bench_app_hold_actions); which
// label a button reads, the executor's tests'.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QToolTip>
#include <QVariant>
#include <QWebEngineView>
#include <QWindow>

#include <functional>

#include "app/help_window.h"
#include "app/main_window.h"
#include "app/program.h"
#include "executor/attack_buttons.h"
#include "locator/minimap_scan.h"
#include "platform/fake/fake_hotkey.h"
#include "support/program_fixture.h"
#include "support/recording_keys.h"
#include "support/shown_text.h"
#include "support/wait.h"
#include "support/x_input.h"
#include "ui/qt_ui.h"
#include "ui/webview_key_sender.h"

namespace {

using testing_support::waitFor;

using ui::Control;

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

// Notes each key in the test's log and sends it on to the page, as the program's
// own sender does.
class RecordedKeys : public ui::KeySender {
public:
    RecordedKeys(QStringList& log, QWebEngineView* view) : real_(view), recording_(log, &real_) {}
    void spaceDown() override { recording_.spaceDown(); }
    void spaceUp() override { recording_.spaceUp(); }

private:
    ui::WebViewKeySender real_;
    testing_support::RecordingKeys recording_;
};

class Attack : public app_testing::ProgramTest {
public:
    void SetUp() override {
        app::Config config;
        config.keySender = [this](QWebEngineView* view) {
            return std::make_unique<RecordedKeys>(sent, view);
        };
        ASSERT_NO_FATAL_FAILURE(startOnPage(QUrl(QString::fromUtf8(kKeyPage)), config));
        // Angles the game can fire, as after an aim: a throw fires only then.
        setLabel(Control::HighThrowAngleLabel, QStringLiteral("75"));
        setLabel(Control::HalfThrowAngleLabel, QStringLiteral("60"));
        setLabel(Control::SmallThrowAngleLabel, QStringLiteral("30"));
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
    void click(Control button) {
        auto* w = control(button);
        const QPoint p = w->mapToGlobal(w->rect().center());
        testing_support::xClick(p.x(), p.y());
    }
    void setLabel(Control label, const QString& text) { program->ui().setText(label, text); }

    QStringList sent;  // every SPACE the program sent, "down" or "up"
};

struct HoldCase {
    Control button;
    Control label;      // the result the button fires
    const char* value;  // a power, or a throw's angle (its hold is fixed)
};

TEST_F(Attack, ButtonsHoldSpaceInTheGame) {
    const HoldCase cases[] = {
        {Control::Power45Attack, Control::Power45Label, "58"},
        {Control::Power50Attack, Control::Power50Label, "7"},  // one character counts twice
        {Control::SmallThrowAttack, Control::SmallThrowAngleLabel, "30"},
    };
    int seen = 0;
    for (const HoldCase& c : cases) {
        setLabel(c.label, QString::fromUtf8(c.value));
        click(c.button);
        QList<KeyEvent> got;
        ASSERT_TRUE(waitFor([&] { return (got = keys()).size() == seen + 2; }, 15000))
            << ui::roleName(c.button).toStdString();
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
        seen += 2;
    }
}

TEST_F(Attack, ClosingTheWindowDuringAHoldReleasesSpace) {
    // The hold runs inside the click's handler, which keeps handling events: the
    // close arrives there while the key is down.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, main, [&] {
        if (program->holdGate().holding()) {
            closer.stop();
            main->close();
        }
    });
    closer.start();
    click(Control::HighThrowAttack);
    ASSERT_TRUE(waitFor([&] { return !main->isVisible(); }, 5000));
    QList<KeyEvent> got;
    ASSERT_TRUE(waitFor([&] { return (got = keys()).size() == 2; }, 5000));
    EXPECT_EQ(got[0].type, "keydown");
    EXPECT_EQ(got[1].type, "keyup");
    EXPECT_EQ(got[1].code, "Space");
}

// An attack button whose result is no shot sends nothing and says why in a note
// beside it; a throw at a fireable angle afterwards is the first and only key the
// page sees.
TEST_F(Attack, NoShotSendsNoKeyAndShowsWhy) {
    const struct {
        Control button, label;
        const char* value;
        const char* note;
    } rows[] = {
        {Control::Power65Attack, Control::Power65Label, "",
         "还没有力度，请先自动定位或手动定位。未攻击。"},
        {Control::Power65Attack, Control::Power65Label, "abc", "力度“abc”不是数字，未攻击。"},
        {Control::Power65Attack, Control::Power65Label, "-3", "力度-3为负，未攻击。"},
        // A target beyond the throws' reach: the solver's angles for it.
        {Control::SmallThrowAttack, Control::SmallThrowAngleLabel, "-95",
         "角度-95不在0到90度之间，游戏无法以此角度发射，未攻击。"},
        {Control::HalfThrowAttack, Control::HalfThrowAngleLabel, "-3",
         "角度-3不在0到90度之间，游戏无法以此角度发射，未攻击。"},
    };
    for (const auto& r : rows) {
        setLabel(r.label, QString::fromUtf8(r.value));
        click(r.button);
        const QString note = QString::fromUtf8(r.note);
        EXPECT_TRUE(waitFor([&] {
            return QToolTip::isVisible() &&
                   testing_support::shownToolTipText(QToolTip::text()) == note;
        })) << r.value;
        QToolTip::hideText();
    }
    // Not even a tap that the page might not have seen.
    EXPECT_EQ(sent, QStringList());
    setLabel(Control::SmallThrowAngleLabel, QStringLiteral("30"));
    click(Control::SmallThrowAttack);
    QList<KeyEvent> got;
    ASSERT_TRUE(
        waitFor([&] { return !(got = keys()).isEmpty() && got.last().type == "keyup"; }, 15000));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].type, "keydown");
    EXPECT_EQ(got[1].type, "keyup");
    EXPECT_EQ(sent, (QStringList{"down", "up"}));
}

// What the user does during a hold runs after the key-up: the help window opens
// (or the scan starts) only once SPACE is up, for F3 in the program's window and for
// the global key (pressed on the tests' fake hot key). (That the hold keeps its length
// meanwhile is bench_app_hold_actions' figure.)
struct DuringHold {
    const char* name;
    std::function<void(Attack&)> act;
};

class HoldWithAction : public Attack, public ::testing::WithParamInterface<DuringHold> {};

TEST_P(HoldWithAction, TheActionFollowsTheKeyUp) {
    const int seen = keys().size();
    bool acted = false;
    bool actionShownDuringHold = false;
    bool actionShownAfter = false;
    // Acts once the key is down, then watches, from inside the hold's and then
    // the action's event handling.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!acted) {
            if (program->holdGate().holding()) {
                acted = true;
                GetParam().act(*this);
            }
            return;
        }
        auto* help = qobject_cast<app::HelpWindow*>(QApplication::activeModalWidget());
        const bool shown = (help && help->isVisible()) || program->state().scan.busy;
        if (!shown) {
            return;
        }
        if (program->holdGate().holding()) {
            actionShownDuringHold = true;
            return;
        }
        actionShownAfter = true;
        poll.stop();
        if (help) {
            help->reject();
        } else {
            testing_support::xKey("Escape");  // the scan waits: no frame on this page
        }
    });
    poll.start();
    click(Control::HighThrowAttack);
    QList<KeyEvent> got;
    ASSERT_TRUE(
        waitFor([&] { return actionShownAfter && (got = keys()).size() >= seen + 2; }, 20000));
    poll.stop();
    ASSERT_TRUE(
        waitFor([&] { return !QApplication::activeModalWidget() && !program->state().scan.busy; }));
    EXPECT_TRUE(acted);
    EXPECT_FALSE(actionShownDuringHold);
    for (int i = seen; i < got.size(); ++i) {
        EXPECT_EQ(got[i].code, "Space")
            << got[i].type.toStdString() << " " << got[i].code.toStdString();
    }
    ASSERT_EQ(got.size(), seen + 2);
    EXPECT_EQ(got[seen].type, "keydown");
    EXPECT_EQ(got[seen + 1].type, "keyup");
}

INSTANTIATE_TEST_SUITE_P(
    Holds, HoldWithAction,
    ::testing::Values(DuringHold{"HelpWindow", [](Attack& t) { t.click(Control::HelpButton); }},
                      DuringHold{"F3", [](Attack&) { testing_support::xKey("F3"); }},
                      DuringHold{"GlobalF3",
                                 [](Attack&) { ASSERT_EQ(platform::fake::pressHotKey(), 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
