// F3 and SPACE in the real program. F3 is the program's own key in each of its
// windows and never reaches the game page, also when another program holds the
// global F3; SPACE is the game's fire key, so no clicked control keeps the focus
// and no closed dialog leaves it on a button.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include "app/help_window.h"
#include "app/main_window.h"
#include "app/overlay_layer.h"
#include "app/program.h"
#include "app/shell.h"
#include "locator/minimap_scan.h"
#include "support/program_fixture.h"
#include "support/qstring_print.h"
#include "support/wait.h"
#include "support/x_input.h"
#include "ui/qt_ui.h"

namespace {

using testing_support::waitFor;

using ui::Control;
using ui::Window;

// Records the key events the page sees; it has no minimap, so a scan waits.
const char kKeyPage[] =
    "data:text/html,<html><body><script>window.keys=[];"
    "for(const t of ['keydown','keyup'])addEventListener(t,e=>keys.push("
    "{type:e.type,key:e.key}),true);</script>keys</body></html>";

struct PageKey {
    QString type, key;
};

const QString kWaiting = QStringLiteral("正在获取...");

class Keys : public app_testing::ProgramTest {
protected:
    void startOnKeyPage() {
        ASSERT_NO_FATAL_FAILURE(startOnPage(QUrl(QString::fromUtf8(kKeyPage))));
        ASSERT_NO_FATAL_FAILURE(focusTheGame());
        watchScans();
    }

    void focusTheGame() {
        program->ui().focusGameView();
        ASSERT_TRUE(waitFor([&] { return eval("document.hasFocus()").toBool(); }));
    }

    QVariant eval(const char* script) {
        QVariant result;
        bool done = false;
        main->gameView()->page()->runJavaScript(QString::fromUtf8(script), [&](const QVariant& v) {
            result = v;
            done = true;
        });
        waitFor([&] { return done; });
        return result;
    }

    QList<PageKey> pageKeys() {
        QList<PageKey> out;
        const QString json = eval("JSON.stringify(window.keys)").toString();
        for (const QJsonValue& e : QJsonDocument::fromJson(json.toUtf8()).array()) {
            out.append({e.toObject()["type"].toString(), e.toObject()["key"].toString()});
        }
        return out;
    }

    // Waits until the page has seen a keydown and a keyup of `key`.
    bool pageSees(const QString& key) {
        return waitFor(
            [&] {
                bool down = false, up = false;
                for (const PageKey& k : pageKeys()) {
                    down |= k.type == "keydown" && k.key == key;
                    up |= k.type == "keyup" && k.key == key;
                }
                return down && up;
            },
            5000);
    }

    bool pageSawF3() {
        for (const PageKey& k : pageKeys()) {
            if (k.key == "F3") {
                return true;
            }
        }
        return false;
    }

    QString frameWidthLabel() const { return program->ui().text(Control::FrameWidthLabel); }
    bool scanning() const { return program->state().scan.busy; }

    // Counts the scans that start and stops each once it waits for a frame (the
    // page has none). It runs from the scan's own event pumping, where a scan
    // keeps the test's waiting loop.
    void watchScans() {
        scanWatch.setInterval(20);
        QObject::connect(&scanWatch, &QTimer::timeout, [this] {
            if (!program || !scanning()) {
                inScan = false;
                return;
            }
            if (!inScan && frameWidthLabel() == kWaiting) {
                inScan = true;
                ++scansStarted;
                testing_support::xKey("Escape");
            }
        });
        scanWatch.start();
    }

    // One scan started, was stopped, and no other followed.
    void expectOneScan() {
        ASSERT_TRUE(waitFor([&] { return scansStarted >= 1 && !scanning(); }, 15000))
            << scansStarted;
        EXPECT_EQ(frameWidthLabel(), locator::scanStoppedText());
        ASSERT_NO_FATAL_FAILURE(inputHandled());
        EXPECT_EQ(scansStarted, 1);
        EXPECT_FALSE(scanning());
        scansStarted = 0;
        // The next scan is a new one even if no tick of the watcher came
        // between the two.
        inScan = false;
    }

    // Every key sent so far has been handled: the server hands input on in order,
    // so once a key typed now has reached the page, the ones before it have been
    // dealt with (a scan they started included), and so have posted events.
    void inputHandled() {
        ASSERT_NO_FATAL_FAILURE(focusTheGame());
        auto releasesOfC = [&] {
            int n = 0;
            for (const PageKey& k : pageKeys()) {
                n += k.type == "keyup" && k.key == "c" ? 1 : 0;
            }
            return n;
        };
        const int before = releasesOfC();
        testing_support::xKey("c");
        ASSERT_TRUE(waitFor([&] { return releasesOfC() > before; }));
        ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    }

    QTimer scanWatch;
    bool inScan = false;
    int scansStarted = 0;

    QWidget* widget(Control c) const { return program->ui().widget(c); }

    void clickOn(Control c) {
        QWidget* w = widget(c);
        const QPoint p = w->mapToGlobal(w->rect().center());
        testing_support::xClick(p.x(), p.y());
    }
};

TEST_F(Keys, F3IntoTheGameViewStartsOneScanAndNeverReachesThePage) {
    ASSERT_NO_FATAL_FAILURE(startOnKeyPage());
    EXPECT_EQ(program->ui().text(Control::AimingPanel),
              QStringLiteral("辅助瞄准参数 请按F3自动定位"));

    // Through the X server, to the focused window: the global grab has it first.
    testing_support::xKey("F3");
    ASSERT_NO_FATAL_FAILURE(expectOneScan());

    // The same key handed to the window inside the program, as where the global
    // key is not granted.
    ASSERT_NO_FATAL_FAILURE(focusTheGame());
    ASSERT_NO_FATAL_FAILURE(keyIntoTheWindow(Qt::Key_F3));
    ASSERT_NO_FATAL_FAILURE(expectOneScan());

    // Other keys reach the page both ways; F3 did not.
    ASSERT_NO_FATAL_FAILURE(focusTheGame());
    ASSERT_NO_FATAL_FAILURE(keyIntoTheWindow(Qt::Key_B, QStringLiteral("b")));
    testing_support::xKey("a");
    EXPECT_TRUE(pageSees(QStringLiteral("b")));
    EXPECT_TRUE(pageSees(QStringLiteral("a")));
    EXPECT_FALSE(pageSawF3());
}

TEST_F(Keys, F3WorksInsideTheProgramWhileAnotherClientHoldsTheGlobalKey) {
    testing_support::XKeyHeldElsewhere other("F3");
    ASSERT_TRUE(other.held());
    ASSERT_NO_FATAL_FAILURE(startOnKeyPage());

    // The user is told where F3 works, in the panel's caption; no box opened.
    EXPECT_EQ(program->ui().text(Control::AimingPanel),
              QStringLiteral("辅助瞄准参数 F3全局热键不可用，请在本程序窗口内按F3自动定位"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(w->isVisible() && w->isModal()) << w->objectName().toStdString();
    }

    // F3 from the X server goes to the other program.
    testing_support::xKey("F3");
    ASSERT_NO_FATAL_FAILURE(inputHandled());
    EXPECT_EQ(scansStarted, 0);
    EXPECT_FALSE(pageSawF3());

    // F3 in the program's focused window starts a scan.
    ASSERT_NO_FATAL_FAILURE(keyIntoTheWindow(Qt::Key_F3));
    ASSERT_NO_FATAL_FAILURE(expectOneScan());

    ASSERT_NO_FATAL_FAILURE(focusTheGame());
    ASSERT_NO_FATAL_FAILURE(keyIntoTheWindow(Qt::Key_B, QStringLiteral("b")));
    EXPECT_TRUE(pageSees(QStringLiteral("b")));
    EXPECT_FALSE(pageSawF3());
    // The caption still says it: it was written once, at the start.
    EXPECT_EQ(program->ui().text(Control::AimingPanel),
              QStringLiteral("辅助瞄准参数 F3全局热键不可用，请在本程序窗口内按F3自动定位"));
}

// A key chosen in the settings is taken from every window at once; F3 is the
// page's again.
TEST_F(Keys, AChosenScanKeyReplacesF3) {
    ASSERT_NO_FATAL_FAILURE(startOnKeyPage());
    EXPECT_TRUE(inSettings([](app::SettingsWindow& w) {
        auto* edit = qobject_cast<QKeySequenceEdit*>(w.controls().at(Control::ScanKeyEdit));
        const QPoint p = edit->mapToGlobal(edit->rect().center());
        testing_support::xClick(p.x(), p.y());
        ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
        // The window has given the key up: F3 reaches the field like any key. Each
        // key is recorded on its own once the field ends its recording.
        int finished = 0;
        QObject::connect(edit, &QKeySequenceEdit::editingFinished, [&] { ++finished; });
        testing_support::xKey("F3");
        ASSERT_TRUE(waitFor([&] { return finished == 1; }));
        EXPECT_EQ(edit->keySequence(), QKeySequence(Qt::Key_F3));
        testing_support::xChord({"Control_L", "F6"});
        ASSERT_TRUE(waitFor([&] { return finished == 2; }));
        EXPECT_EQ(edit->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_F6));
        auto* box = qobject_cast<QDialogButtonBox*>(w.controls().at(Control::SettingsButtons));
        box->button(QDialogButtonBox::Ok)->click();
    }));
    EXPECT_EQ(program->ui().text(Control::AimingPanel),
              QStringLiteral("辅助瞄准参数 请按Ctrl+F6自动定位"));
    ASSERT_NO_FATAL_FAILURE(activate());
    ASSERT_NO_FATAL_FAILURE(focusTheGame());
    testing_support::xChord({"Control_L", "F6"});
    ASSERT_NO_FATAL_FAILURE(expectOneScan());
    testing_support::xKey("F3");
    EXPECT_TRUE(pageSees(QStringLiteral("F3")));
    ASSERT_NO_FATAL_FAILURE(inputHandled());
    EXPECT_EQ(scansStarted, 0);
    // Nor does F6 alone count.
    testing_support::xKey("F6");
    EXPECT_TRUE(pageSees(QStringLiteral("F6")));
    ASSERT_NO_FATAL_FAILURE(inputHandled());
    EXPECT_EQ(scansStarted, 0);
}

// A chosen key that another program holds: the window says so on Apply, and the key
// still works inside the program.
TEST_F(Keys, AChosenKeyHeldElsewhereWorksInsideTheProgram) {
    testing_support::XKeyHeldElsewhere other("F6");
    ASSERT_TRUE(other.held());
    ASSERT_NO_FATAL_FAILURE(startOnKeyPage());
    EXPECT_TRUE(inSettings([this](app::SettingsWindow& w) {
        auto* edit = qobject_cast<QKeySequenceEdit*>(w.controls().at(Control::ScanKeyEdit));
        edit->setKeySequence(QKeySequence(Qt::Key_F6));
        auto* box = qobject_cast<QDialogButtonBox*>(w.controls().at(Control::SettingsButtons));
        box->button(QDialogButtonBox::Apply)->click();
        EXPECT_EQ(qobject_cast<QLabel*>(w.controls().at(Control::ScanKeyNote))->text(),
                  QStringLiteral("无法把F6设为全局热键（可能已被其他程序占用），"
                                 "只能在本程序窗口内按F6自动定位。"));
        EXPECT_EQ(program->ui().text(Control::AimingPanel),
                  QStringLiteral("辅助瞄准参数 F6全局热键不可用，请在本程序窗口内按F6自动定位"));
        box->button(QDialogButtonBox::Ok)->click();
    }));
    EXPECT_EQ(program->ui().text(Control::AimingPanel),
              QStringLiteral("辅助瞄准参数 F6全局热键不可用，请在本程序窗口内按F6自动定位"));
    ASSERT_NO_FATAL_FAILURE(activate());
    ASSERT_NO_FATAL_FAILURE(focusTheGame());
    // Through the X server F6 goes to the other program.
    testing_support::xKey("F6");
    ASSERT_NO_FATAL_FAILURE(inputHandled());
    EXPECT_EQ(scansStarted, 0);
    ASSERT_NO_FATAL_FAILURE(keyIntoTheWindow(Qt::Key_F6));
    ASSERT_NO_FATAL_FAILURE(expectOneScan());
}

// A click on a control that has no keyboard use leaves the focus in the game, so
// the next SPACE fires there and presses nothing in the window.
TEST_F(Keys, SpaceAfterAClickGoesToTheGame) {
    ASSERT_NO_FATAL_FAILURE(startOnKeyPage());
    app::OverlayLayer* overlay = program->overlay();
    const Control clicked[] = {Control::OverlayToggleButton, Control::FrameWidthMode,
                               Control::PositionMode, Control::OverlayToggleButton};
    for (const Control c : clicked) {
        const std::string name = ui::roleName(c).toStdString();
        eval("window.keys = []; 0");
        const bool overlayShown = overlay->isVisible();
        clickOn(c);
        if (c == Control::OverlayToggleButton) {
            ASSERT_TRUE(waitFor([&] { return overlay->isVisible() != overlayShown; })) << name;
        } else {
            ASSERT_TRUE(waitFor([&] { return program->ui().isChecked(c); })) << name;
        }
        ASSERT_TRUE(waitFor(testing_support::postedEventsHandled())) << name;
        const bool shownAfterClick = overlay->isVisible();
        const bool frameMode = program->ui().isChecked(Control::FrameWidthMode);

        testing_support::xKey("space");
        // Had SPACE pressed the control, the page would not have seen it.
        EXPECT_TRUE(pageSees(QStringLiteral(" "))) << name;
        ASSERT_TRUE(waitFor(testing_support::postedEventsHandled())) << name;
        EXPECT_EQ(overlay->isVisible(), shownAfterClick) << name;
        EXPECT_EQ(program->ui().isChecked(Control::FrameWidthMode), frameMode) << name;
        EXPECT_NE(QApplication::focusWidget(), widget(c)) << name;
    }
}

// Right after the start, with no click in the game, the game's keys reach the
// page: the server list (the first control that takes keys) does not have the
// focus, so SPACE does not open it and the arrows do not change the server group.
// A click on 隐 changes nothing about that.
TEST_F(Keys, GameKeysReachThePageFromTheStart) {
    ASSERT_NO_FATAL_FAILURE(startOnPage(QUrl(QString::fromUtf8(kKeyPage))));
    auto* list = qobject_cast<QComboBox*>(widget(Control::ServerGroupList));
    ASSERT_TRUE(list);
    const int group = list->currentIndex();
    ASSERT_GE(group, 0);
    for (const bool afterToggle : {false, true}) {
        if (afterToggle) {
            const bool shown = program->overlay()->isVisible();
            clickOn(Control::OverlayToggleButton);
            ASSERT_TRUE(waitFor([&] { return program->overlay()->isVisible() != shown; }));
        }
        eval("window.keys = []; 0");
        for (const char* key : {"space", "Down", "Down", "n"}) {
            testing_support::xKey(key);
        }
        EXPECT_TRUE(pageSees(QStringLiteral(" "))) << afterToggle;
        EXPECT_TRUE(pageSees(QStringLiteral("n"))) << afterToggle;
        int downs = 0;
        for (const PageKey& k : pageKeys()) {
            downs += k.type == "keydown" && k.key == "ArrowDown";
        }
        EXPECT_EQ(downs, 2) << afterToggle;
        EXPECT_EQ(list->currentIndex(), group) << afterToggle;
        EXPECT_FALSE(list->view()->isVisible()) << "the server list dropped open";
        EXPECT_NE(QApplication::focusWidget(), list);
    }
}

TEST_F(Keys, SpaceAfterHelpClosedWithEscapeGoesToTheGame) {
    ASSERT_NO_FATAL_FAILURE(startOnKeyPage());
    int helpsOpened = 0;
    // Runs inside the help window's own event loop: Escape closes it.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* help = qobject_cast<app::HelpWindow*>(QApplication::activeModalWidget());
        if (!help || !help->windowHandle() || !help->windowHandle()->isExposed() ||
            !help->isActiveWindow() || help->property("counted").toBool()) {
            return;
        }
        help->setProperty("counted", true);
        ++helpsOpened;
        testing_support::xKey("Escape");
    });
    poll.start();

    clickOn(Control::HelpButton);
    ASSERT_TRUE(
        waitFor([&] { return helpsOpened == 1 && !QApplication::activeModalWidget(); }, 15000));
    // The help window is gone at once, not left mapped for a later turn.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(qobject_cast<app::HelpWindow*>(w)) << "the help window is still there";
    }
    ASSERT_TRUE(waitFor([&] { return main->isActiveWindow(); }));
    EXPECT_TRUE(waitFor([&] { return eval("document.hasFocus()").toBool(); }));

    testing_support::xKey("space");
    EXPECT_TRUE(pageSees(QStringLiteral(" ")));
    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    EXPECT_EQ(helpsOpened, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
