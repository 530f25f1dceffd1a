// The settings window in the real program, driven through its controls by role:
// how it opens, what it refuses and says, what Apply, OK and Cancel leave in the
// settings file, and the scan key of the user's choice inside the program (the
// global grab of a chosen key is the keys test's, on the real X backend).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <initializer_list>
#include <map>

#include "app/account_memory.h"
#include "app/area_picker.h"
#include "app/help_window.h"
#include "app/settings_file.h"
#include "app/settings_window.h"
#include "locator/minimap_scan.h"
#include "platform/fake/fake_hotkey.h"
#include "support/program_fixture.h"
#include "support/qstring_print.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using testing_support::waitFor;
using ui::Control;

const char kFile[] =
    "[portal]\nstart-page=about:blank\naccount-host=a.example\n"
    "[login]\nserver-group=40\nuser-name=bob\n"
    "[accounts]\n1\\server-group=30\n1\\user-name=alice\n"
    "2\\server-group=40\n2\\user-name=bob\nsize=2\n"
    "[view]\ndrawing=webgl\n";

class Settings : public app_testing::ProgramTest {
protected:
    QString file() const {
        return QDir(folder.path()).filePath(QStringLiteral("morvath-aid.conf"));
    }

    // `keepGameData`: the game's pages keep their storage in folders of the test's.
    // `locks`: the addresses the command line gave, "cmd.example" for the hosts.
    // `adjust` changes the configuration as the program's start would have made it
    // from the file (its drawing and scan key).
    void startWith(const QByteArray& content, app::SettingsLocks locks = {},
                   bool keepGameData = false,
                   const std::function<void(app::Config&)>& adjust = {}) {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        app::Config config = blankPage();
        config.settingsFile = file();
        config.accountServiceHost = QStringLiteral("a.example");
        config.gamePortalHost = QStringLiteral("p.example");
        config.commandLine = locks;
        if (locks.accountHost) {
            config.accountServiceHost = QStringLiteral("cmd.example");
        }
        if (locks.portalHost) {
            config.gamePortalHost = QStringLiteral("cmd.example");
        }
        if (keepGameData) {
            config.gameStorage = {QDir(folder.path()).filePath(QStringLiteral("data")),
                                  QDir(folder.path()).filePath(QStringLiteral("cache")),
                                  QDir(folder.path()).filePath(QStringLiteral("engine")),
                                  QDir(folder.path()).filePath(QStringLiteral("shaders")),
                                  QDir(folder.path()).filePath(QStringLiteral("clear-game-data"))};
        }
        if (adjust) {
            adjust(config);
        }
        ASSERT_NO_FATAL_FAILURE(start(config));
    }

    QByteArray fileBytes() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::map<QString, QString> entries() const {
        QSettings settings(file(), QSettings::IniFormat);
        std::map<QString, QString> all;
        for (const QString& key : settings.allKeys()) {
            all[key] = settings.value(key).toString();
        }
        return all;
    }

    template <typename T = QWidget>
    static T* in(app::SettingsWindow& w, Control c) {
        return qobject_cast<T*>(w.controls().at(c));
    }
    static QString note(app::SettingsWindow& w, Control c) { return in<QLabel>(w, c)->text(); }
    static QPushButton* button(app::SettingsWindow& w, QDialogButtonBox::StandardButton which) {
        return in<QDialogButtonBox>(w, Control::SettingsButtons)->button(which);
    }
    static void click(QWidget* w) {
        // A note that changed may have resized the window: its layout first.
        ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
        const QPoint p = w->mapToGlobal(w->rect().center());
        testing_support::xClick(p.x(), p.y());
    }
    // Types a key into the key field, as the user does, and waits until the field
    // ends its recording (a moment after the last key).
    static void typeKey(app::SettingsWindow& w, const char* keysym) {
        ASSERT_NO_FATAL_FAILURE(typeKey(w, {keysym}));
    }
    // The same with modifiers: pressed in order, released in reverse.
    static void typeKey(app::SettingsWindow& w, std::initializer_list<const char*> keysyms) {
        auto* edit = in<QKeySequenceEdit>(w, Control::ScanKeyEdit);
        click(edit);
        ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
        bool finished = false;
        const QMetaObject::Connection once =
            QObject::connect(edit, &QKeySequenceEdit::editingFinished, [&] { finished = true; });
        testing_support::xChord(keysyms);
        const bool recorded = waitFor([&] { return finished; });
        QObject::disconnect(once);
        ASSERT_TRUE(recorded);
    }
    // Clicks a button through the X server and waits until the click has been
    // handled (the button's own signal, then whatever it posted).
    static void clickAndWait(QAbstractButton* b) {
        bool clicked = false;
        const QMetaObject::Connection once =
            QObject::connect(b, &QAbstractButton::clicked, [&] { clicked = true; });
        click(b);
        const bool handled = waitFor([&] { return clicked; });
        QObject::disconnect(once);
        ASSERT_TRUE(handled);
        ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    }
    // Clicks OK and the window stays: what it shows was refused.
    static void okStaysOpen(app::SettingsWindow& w) {
        ASSERT_NO_FATAL_FAILURE(clickAndWait(button(w, QDialogButtonBox::Ok)));
        EXPECT_TRUE(w.isVisible());
    }

    QTemporaryDir folder;
};

TEST_F(Settings, OpensWithCtrlCommaAndFromTheHelpWindow) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile));
    program->ui().focusGameView();
    auto shows = [&](app::SettingsWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("设置"));
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(in<QKeySequenceEdit>(w, Control::ScanKeyEdit)->keySequence(),
                  QKeySequence(Qt::Key_F3));
        EXPECT_EQ(in<QLineEdit>(w, Control::StartPageEdit)->text(), QStringLiteral("about:blank"));
        EXPECT_EQ(in<QLineEdit>(w, Control::AccountHostEdit)->text(), QStringLiteral("a.example"));
        EXPECT_EQ(in<QLineEdit>(w, Control::PortalHostEdit)->text(), QStringLiteral("p.example"));
        EXPECT_EQ(note(w, Control::PortalHostNote), QStringLiteral("下次启动时生效。"));
        EXPECT_EQ(in<QComboBox>(w, Control::DrawingList)->currentText(),
                  QStringLiteral("WebGL（默认）"));
        // Escape cancels, also from the key field, where it is no key to choose.
        click(in(w, Control::ScanKeyEdit));
        testing_support::xKey("Escape");
    };
    // Ctrl+, while the game has the keyboard.
    EXPECT_TRUE(inSettings(shows, [] { testing_support::xChord({"Control_L", "comma"}); }));
    EXPECT_EQ(fileBytes(), QByteArray(kFile));

    // The help window's button closes the help and opens the settings.
    bool helpSeen = false;
    QTimer helpPoll;
    helpPoll.setInterval(20);
    QObject::connect(&helpPoll, &QTimer::timeout, [&] {
        auto* help = qobject_cast<app::HelpWindow*>(QApplication::activeModalWidget());
        if (!help || helpSeen || !help->windowHandle()->isExposed()) {
            return;
        }
        helpSeen = true;
        auto* settings =
            qobject_cast<QPushButton*>(help->controls().at(Control::HelpSettingsButton));
        EXPECT_EQ(settings->text(), QStringLiteral("设置…"));
        click(settings);
    });
    helpPoll.start();
    EXPECT_TRUE(inSettings(shows, [&] { click(control(Control::HelpButton)); }));
    EXPECT_TRUE(helpSeen);
    EXPECT_EQ(fileBytes(), QByteArray(kFile));
}

// The window fits the smallest screens players have, with its buttons: 1366 × 768,
// and 1920 × 1080 at scale 1.5, which leaves 1280 × 720 of Qt's pixels (a window's
// size in them is the same at every scale), each less a panel of 48 and a title bar
// of 40.
TEST_F(Settings, FitsASmallScreenWithItsButtons) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile));
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        const QRect outer = w.frameGeometry();
        EXPECT_LE(outer.width(), 1280);
        EXPECT_LE(outer.height(), 720 - 48 - 40);
        QWidget* buttons = in(w, Control::SettingsButtons);
        EXPECT_LE(buttons->mapTo(&w, QPoint(0, buttons->height())).y(), w.height());
        w.reject();
    }));
}

QWidget* pickerButton(app::AreaPicker& picker, QDialogButtonBox::StandardButton which) {
    return picker.findChild<QDialogButtonBox*>()->button(which);
}

// Runs `act` once the area picker is on the screen, from inside its own loop.
void whenPickerShown(const std::function<void(app::AreaPicker&)>& act) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* picker = qobject_cast<app::AreaPicker*>(QApplication::activeModalWidget());
        if (!picker || !picker->windowHandle() || !picker->windowHandle()->isExposed()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(*picker);
    });
    poll->start();
}

// The wind area: marked by a drag on a picture of the game view, shown in the
// window, kept by OK; cleared, and the file holds none again.
TEST_F(Settings, TheWindAreaIsMarkedOnAPictureOfTheViewAndCleared) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile));
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        EXPECT_EQ(in<QLabel>(w, Control::WindAreaText)->text(), QStringLiteral("未设置"));
        EXPECT_EQ(note(w, Control::WindAreaNote),
                  QStringLiteral("框选游戏显示风力的地方，自动定位时就会一并读取风力。"));
        EXPECT_FALSE(in(w, Control::WindAreaClearButton)->isEnabled());
        bool picked = false;
        whenPickerShown([&](app::AreaPicker& picker) {
            EXPECT_EQ(picker.shownScale(), 1.0);
            QWidget* picture = picker.pictureWidget();
            EXPECT_EQ(picture->size(), QSize(1005, 610));
            testing_support::xDrag(picture->mapToGlobal(QPoint(180, 74)),
                                   picture->mapToGlobal(QPoint(100, 50)));
            EXPECT_TRUE(waitFor([&] { return picker.area() == QRect(100, 50, 81, 25); }))
                << "drawn: " << picker.area().value_or(QRect()).x() << ","
                << picker.area().value_or(QRect()).y() << " "
                << picker.area().value_or(QRect()).width() << "x"
                << picker.area().value_or(QRect()).height();
            picked = true;
            click(pickerButton(picker, QDialogButtonBox::Ok));
        });
        click(in(w, Control::WindAreaMarkButton));
        ASSERT_TRUE(waitFor([&] {
            return in<QLabel>(w, Control::WindAreaText)->text() ==
                   QStringLiteral("左 100，上 50，宽 81，高 25");
        }));
        EXPECT_TRUE(picked);
        EXPECT_EQ(note(w, Control::WindAreaNote), QStringLiteral("自动定位时读取这里显示的风力。"));
        click(button(w, QDialogButtonBox::Ok));
    }));
    EXPECT_EQ(entries().at("wind/area"), QStringLiteral("100,50,81,25"));
    EXPECT_EQ(program->windArea(), QRect(100, 50, 81, 25));

    // Cancel in the picker keeps the area; then it is cleared.
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        whenPickerShown([](app::AreaPicker& picker) {
            EXPECT_EQ(picker.area(), QRect(100, 50, 81, 25));
            click(pickerButton(picker, QDialogButtonBox::Cancel));
        });
        ASSERT_NO_FATAL_FAILURE(
            clickAndWait(qobject_cast<QAbstractButton*>(in(w, Control::WindAreaMarkButton))));
        EXPECT_EQ(in<QLabel>(w, Control::WindAreaText)->text(),
                  QStringLiteral("左 100，上 50，宽 81，高 25"));
        ASSERT_NO_FATAL_FAILURE(
            clickAndWait(qobject_cast<QAbstractButton*>(in(w, Control::WindAreaClearButton))));
        EXPECT_EQ(in<QLabel>(w, Control::WindAreaText)->text(), QStringLiteral("未设置"));
        click(button(w, QDialogButtonBox::Ok));
    }));
    EXPECT_EQ(entries().at("wind/area"), QString());
    EXPECT_EQ(program->windArea(), std::nullopt);
}

// The keys the game needs are refused beside the field, and nothing is kept.
TEST_F(Settings, AGameKeyIsRefusedWithItsReason) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile));
    const struct {
        const char* keysym;
        const char* note;
    } rows[] = {
        {"space", "无效：空格键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        {"Left", "无效：方向键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        {"Down", "无效：方向键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
        {"n", "无效：N 键是游戏或自动定位要用的键（空格、方向键、N、Esc），不能用来自动定位"},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
            ASSERT_NO_FATAL_FAILURE(typeKey(w, row.keysym));
            EXPECT_EQ(note(w, Control::ScanKeyNote), QString::fromUtf8(row.note)) << row.keysym;
            ASSERT_NO_FATAL_FAILURE(okStaysOpen(w));
            click(button(w, QDialogButtonBox::Cancel));
        })) << row.keysym;
        EXPECT_EQ(fileBytes(), QByteArray(kFile)) << row.keysym;
        EXPECT_EQ(platform::fake::lastRegisteredKey(), QKeyCombination(Qt::Key_F3));
    }
}

// Return with a modifier is recorded, and refused; a good key typed next takes the
// refusal's place, and OK keeps it.
TEST_F(Settings, ARefusedKeyThenAGoodOne) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile));
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        ASSERT_NO_FATAL_FAILURE(typeKey(w, {"Control_L", "Return"}));
        EXPECT_EQ(note(w, Control::ScanKeyNote),
                  QStringLiteral("无效：Ctrl+Return用于确认输入或切换输入框，不能用来自动定位"));
        ASSERT_NO_FATAL_FAILURE(okStaysOpen(w));
        ASSERT_NO_FATAL_FAILURE(typeKey(w, "F7"));
        EXPECT_FALSE(note(w, Control::ScanKeyNote).startsWith(QStringLiteral("无效")))
            << note(w, Control::ScanKeyNote).toStdString();
        click(button(w, QDialogButtonBox::Ok));
    }));
    EXPECT_EQ(entries().at("keys/scan"), QStringLiteral("F7"));
    EXPECT_EQ(platform::fake::lastRegisteredKey(), QKeyCombination(Qt::Key_F7));
}

// The keypad's Enter is Return too: OK, with nothing changed, writes nothing.
TEST_F(Settings, TheKeypadsEnterInTheKeyFieldIsOk) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile));
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        auto* edit = in<QKeySequenceEdit>(w, Control::ScanKeyEdit);
        click(edit);
        ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
        testing_support::xKey("KP_Enter");
    }));
    EXPECT_EQ(fileBytes(), QByteArray(kFile));
    EXPECT_EQ(platform::fake::lastRegisteredKey(), QKeyCombination(Qt::Key_F3));
}

TEST_F(Settings, ABadAddressIsMarkedAndNotSaved) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile));
    const struct {
        Control edit, note;
        const char* text;
        const char* shown;
        const char* sound;  // a value the field takes
    } rows[] = {
        {Control::StartPageEdit, Control::StartPageNote, "ftp://game.example/",
         "无效：不支持“ftp:”网址", "qrc:/start/index.html"},
        {Control::StartPageEdit, Control::StartPageNote, "game.example/start",
         "无效：不是完整的网址", "http://game.example/start"},
        {Control::AccountHostEdit, Control::AccountHostNote, "https://a.example",
         "无效：只能是主机名和端口，不能带协议、用户或路径", "b.example"},
        {Control::PortalHostEdit, Control::PortalHostNote, "p.example:65536",
         "无效：端口应在 1 到 65535 之间", "p.example:65535"},
        {Control::PortalHostEdit, Control::PortalHostNote, "", "无效：为空", "q.example"},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
            // Another field changed as well: nothing at all is applied.
            in<QComboBox>(w, Control::DrawingList)->setCurrentIndex(1);
            in<QLineEdit>(w, row.edit)->setText(QString::fromUtf8(row.text));
            EXPECT_EQ(note(w, row.note), QString::fromUtf8(row.shown)) << row.text;
            ASSERT_NO_FATAL_FAILURE(okStaysOpen(w));
            ASSERT_NO_FATAL_FAILURE(clickAndWait(button(w, QDialogButtonBox::Apply)));
            EXPECT_EQ(fileBytes(), QByteArray(kFile)) << row.text;
            // Set right, the note says when it counts.
            in<QLineEdit>(w, row.edit)->setText(QString::fromUtf8(row.sound));
            EXPECT_EQ(note(w, row.note), QStringLiteral("下次启动时生效。"));
            click(button(w, QDialogButtonBox::Cancel));
        })) << row.text;
        EXPECT_EQ(fileBytes(), QByteArray(kFile)) << row.text;
    }
}

// Apply writes the changed entries at once and nothing else; the chosen key counts
// from the window's close, in the program, and F3 no longer does.
TEST_F(Settings, ApplyWritesOnlyWhatChangedAndTheChosenKeyScans) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile));
    ::chmod(file().toLocal8Bit().constData(), 0640);
    const std::map<QString, QString> before = entries();
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        // While the window is open, the scan key is nobody's: the field takes it.
        EXPECT_EQ(platform::fake::registeredHotKeys(), 0);
        ASSERT_NO_FATAL_FAILURE(typeKey(w, "F6"));
        EXPECT_EQ(note(w, Control::ScanKeyNote), QString());
        in<QLineEdit>(w, Control::PortalHostEdit)->setText(QStringLiteral("q.example:8080"));
        in<QComboBox>(w, Control::DrawingList)->setCurrentIndex(1);
        click(button(w, QDialogButtonBox::Apply));
        ASSERT_TRUE(waitFor([&] { return fileBytes() != QByteArray(kFile); }));
        std::map<QString, QString> expected = before;
        expected["keys/scan"] = "F6";
        expected["portal/portal-host"] = "q.example:8080";
        expected["view/drawing"] = "software";
        EXPECT_EQ(entries(), expected);
        struct stat st {};
        EXPECT_EQ(::stat(file().toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(note(w, Control::PortalHostNote), QStringLiteral("下次启动时生效。"));
        EXPECT_EQ(note(w, Control::DrawingNote), QStringLiteral("下次启动时生效。"));
        EXPECT_EQ(note(w, Control::SettingsNote), QString());
        // The caption names the new key at once.
        EXPECT_EQ(program->ui().text(Control::AimingPanel),
                  QStringLiteral("辅助瞄准参数 请按F6自动定位"));
        EXPECT_TRUE(w.isVisible());
        click(button(w, QDialogButtonBox::Ok));
    }));
    EXPECT_EQ(platform::fake::registeredHotKeys(), 1);
    EXPECT_EQ(platform::fake::lastRegisteredKey(), QKeyCombination(Qt::Key_F6));
    EXPECT_EQ(program->ui().text(Control::AimingPanel),
              QStringLiteral("辅助瞄准参数 请按F6自动定位"));

    // F3 in the program does nothing now; F6 scans (the blank page has no minimap,
    // so the scan waits until it is stopped).
    ASSERT_NO_FATAL_FAILURE(activate());
    program->ui().focusGameView();
    ASSERT_NO_FATAL_FAILURE(keyIntoTheWindow(Qt::Key_F3));
    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    EXPECT_FALSE(program->state().scan.busy);
    bool scanned = false;
    QTimer stop;
    stop.setInterval(20);
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (program->state().scan.busy) {
            scanned = true;
            locator::stopScan(program->state().scan);
        }
    });
    stop.start();
    ASSERT_NO_FATAL_FAILURE(keyIntoTheWindow(Qt::Key_F6));
    EXPECT_TRUE(waitFor([&] { return scanned && !program->state().scan.busy; }));
}

// In the key field Tab moves on and Return is OK, as everywhere in the window: they
// are not taken as the key.
TEST_F(Settings, TabAndReturnInTheKeyFieldKeepTheirMeaning) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile));
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        ASSERT_NO_FATAL_FAILURE(typeKey(w, "F6"));
        testing_support::xKey("Tab");
        // On to the next control, the wind area's button.
        ASSERT_TRUE(waitFor([&] { return in(w, Control::WindAreaMarkButton)->hasFocus(); }));
        click(in(w, Control::ScanKeyEdit));
        ASSERT_TRUE(waitFor([&] { return in(w, Control::ScanKeyEdit)->hasFocus(); }));
        testing_support::xKey("Return");
    }));
    EXPECT_EQ(entries().at("keys/scan"), QStringLiteral("F6"));
}

// Cancel keeps nothing: not the file, not the key, not the accounts, not the
// request to clear the game's data.
TEST_F(Settings, CancelSavesNothing) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile));
    const QList<app::Account> accounts = program->accounts().accounts();
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        ASSERT_NO_FATAL_FAILURE(typeKey(w, "F7"));
        in<QLineEdit>(w, Control::StartPageEdit)->setText(QStringLiteral("https://b.example/"));
        in<QLineEdit>(w, Control::AccountHostEdit)->setText(QStringLiteral("b.example"));
        in<QComboBox>(w, Control::DrawingList)->setCurrentIndex(1);
        click(in(w, Control::ForgetAllAccountsButton));
        ASSERT_TRUE(
            waitFor([&] { return in<QListWidget>(w, Control::AccountList)->count() == 0; }));
        click(button(w, QDialogButtonBox::Cancel));
    }));
    EXPECT_EQ(fileBytes(), QByteArray(kFile));
    EXPECT_EQ(platform::fake::lastRegisteredKey(), QKeyCombination(Qt::Key_F3));
    EXPECT_EQ(program->accounts().accounts(), accounts);
    EXPECT_EQ(program->ui().text(Control::AimingPanel),
              QStringLiteral("辅助瞄准参数 请按F3自动定位"));
}

// Either row: the first is the one selected when the window opens.
TEST_F(Settings, ForgettingOneAccountKeepsTheOthers) {
    const app::Account alice{30, "alice"}, bob{40, "bob"};
    const QString rows[] = {QStringLiteral("30~36合区  alice"), QStringLiteral("40区  bob")};
    for (const int forgotten : {0, 1}) {
        SCOPED_TRACE(forgotten);
        program.reset();
        ASSERT_NO_FATAL_FAILURE(startWith(kFile));
        EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
            auto* list = in<QListWidget>(w, Control::AccountList);
            ASSERT_EQ(list->count(), 2);
            EXPECT_EQ(list->item(0)->text(), rows[0]);
            EXPECT_EQ(list->item(1)->text(), rows[1]);
            list->setCurrentRow(forgotten);
            click(in(w, Control::ForgetAccountButton));
            ASSERT_TRUE(waitFor([&] { return list->count() == 1; }));
            EXPECT_EQ(list->item(0)->text(), rows[1 - forgotten]);
            click(button(w, QDialogButtonBox::Ok));
        }));
        const QList<app::Account> kept{forgotten == 0 ? bob : alice};
        EXPECT_EQ(program->accounts().accounts(), kept);
        EXPECT_EQ(app::readRememberedAccounts(file()).accounts, kept);
    }
}

// Opened on values other than the defaults, the window shows them, and OK without a
// change writes nothing: software drawing, another scan key and other addresses stay.
TEST_F(Settings, OkKeepsValuesOtherThanTheDefaults) {
    const QByteArray content =
        "[portal]\nstart-page=http://start.example/\naccount-host=a.example:8443\n"
        "portal-host=p.example:8080\n[view]\ndrawing=software\n[keys]\nscan=Ctrl+F6\n";
    ASSERT_NO_FATAL_FAILURE(startWith(content, {}, false, [](app::Config& config) {
        config.startPage = QUrl(QStringLiteral("http://start.example/"));
        config.accountServiceHost = QStringLiteral("a.example:8443");
        config.gamePortalHost = QStringLiteral("p.example:8080");
        config.softwareDrawing = true;
        config.scanKey = QKeyCombination(Qt::ControlModifier, Qt::Key_F6);
    }));
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        EXPECT_EQ(in<QComboBox>(w, Control::DrawingList)->currentText(),
                  QStringLiteral("软件绘制（无WebGL）"));
        EXPECT_EQ(in<QKeySequenceEdit>(w, Control::ScanKeyEdit)->keySequence(),
                  QKeySequence(Qt::CTRL | Qt::Key_F6));
        EXPECT_EQ(in<QLineEdit>(w, Control::StartPageEdit)->text(),
                  QStringLiteral("http://start.example/"));
        EXPECT_EQ(in<QLineEdit>(w, Control::AccountHostEdit)->text(),
                  QStringLiteral("a.example:8443"));
        EXPECT_EQ(in<QLineEdit>(w, Control::PortalHostEdit)->text(),
                  QStringLiteral("p.example:8080"));
        click(button(w, QDialogButtonBox::Ok));
    }));
    EXPECT_EQ(fileBytes(), content);
    EXPECT_EQ(control<QGroupBox>(Control::AimingPanel)->title(),
              QStringLiteral("辅助瞄准参数 请按Ctrl+F6自动定位"));
}

// An address the command line gave cannot be changed this run, and is not written.
TEST_F(Settings, CommandLineAddressesAreReadOnly) {
    app::SettingsLocks locks;
    locks.accountHost = true;
    ASSERT_NO_FATAL_FAILURE(startWith(kFile, locks));
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        auto* host = in<QLineEdit>(w, Control::AccountHostEdit);
        EXPECT_TRUE(host->isReadOnly());
        EXPECT_EQ(host->text(), QStringLiteral("cmd.example"));
        EXPECT_FALSE(in<QLineEdit>(w, Control::PortalHostEdit)->isReadOnly());
        EXPECT_EQ(note(w, Control::AccountHostNote),
                  QStringLiteral("本次运行由命令行参数指定，在此不能修改。"));
        in<QLineEdit>(w, Control::PortalHostEdit)->setText(QStringLiteral("q.example"));
        click(button(w, QDialogButtonBox::Ok));
    }));
    const std::map<QString, QString> now = entries();
    EXPECT_EQ(now.at("portal/portal-host"), QStringLiteral("q.example"));
    EXPECT_EQ(now.at("portal/account-host"), QStringLiteral("a.example"));
}

// A file that cannot be read is not replaced, and the window says so.
TEST_F(Settings, AFileThatCannotBeWrittenKeepsTheWindowOpen) {
    const QByteArray broken = "[portal\nstart-page=about:blank\n";
    ASSERT_NO_FATAL_FAILURE(startWith(broken));
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        in<QComboBox>(w, Control::DrawingList)->setCurrentIndex(1);
        ASSERT_NO_FATAL_FAILURE(okStaysOpen(w));
        EXPECT_EQ(note(w, Control::SettingsNote),
                  QStringLiteral("设置文件 %1 无法读取，设置未保存。").arg(file()));
        click(button(w, QDialogButtonBox::Cancel));
    }));
    EXPECT_EQ(fileBytes(), broken);
}

// The settings file's name comes from the environment, which may be anyone's: a
// folder named with markup shows in the note as it is written, tags and all, as
// a label of plain text draws it.
TEST_F(Settings, ANoteShowsMarkupInTheFileNameAsText) {
    const QString marked = QDir(folder.path()).filePath(QStringLiteral("<i>家</i><br>"));
    ASSERT_TRUE(QDir().mkpath(marked));
    const QString path = QDir(marked).filePath(QStringLiteral("morvath-aid.conf"));
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("[portal\n");
    broken.close();
    ASSERT_NO_FATAL_FAILURE(
        startWith(kFile, {}, false, [&](app::Config& config) { config.settingsFile = path; }));
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        in<QComboBox>(w, Control::DrawingList)->setCurrentIndex(1);
        ASSERT_NO_FATAL_FAILURE(okStaysOpen(w));
        auto* label = in<QLabel>(w, Control::SettingsNote);
        EXPECT_EQ(label->text(), QStringLiteral("设置文件 %1 无法读取，设置未保存。").arg(path));
        // The same text in a label of plain text beside it, as the window styles it.
        QLabel plain(label->parentWidget());
        plain.setTextFormat(Qt::PlainText);
        plain.setWordWrap(label->wordWrap());
        plain.setAlignment(label->alignment());
        plain.setStyleSheet(label->styleSheet());
        plain.setText(label->text());
        plain.resize(label->size());
        EXPECT_EQ(label->grab().toImage(), plain.grab().toImage())
            << "the note is not drawn as plain text";
        click(button(w, QDialogButtonBox::Cancel));
    }));
}

TEST_F(Settings, NoGameDataToClearInARunThatKeepsNone) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile));
    EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
        EXPECT_FALSE(in(w, Control::ClearGameDataButton)->isEnabled());
        EXPECT_EQ(note(w, Control::GameDataNote), QStringLiteral("本次运行不保存游戏网页的数据。"));
        click(button(w, QDialogButtonBox::Cancel));
    }));
    EXPECT_FALSE(program->clearGameDataAtExit());
}

// The game's data is in use while the game runs: it is cleared at the end, once
// asked for and applied (main() clears it after the program is gone).
TEST_F(Settings, ClearingTheGameDataWaitsForTheEnd) {
    ASSERT_NO_FATAL_FAILURE(startWith(kFile, {}, true));
    for (const bool ok : {false, true}) {
        EXPECT_TRUE(inSettings([&](app::SettingsWindow& w) {
            EXPECT_EQ(note(w, Control::GameDataNote),
                      QStringLiteral("游戏网页保存的数据（本地存储、IndexedDB、缓存）。"));
            click(in(w, Control::ClearGameDataButton));
            ASSERT_TRUE(waitFor([&] { return !in(w, Control::ClearGameDataButton)->isEnabled(); }));
            EXPECT_EQ(note(w, Control::GameDataNote),
                      QStringLiteral("应用后，将在程序退出时清除。"));
            click(button(w, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
        }));
        EXPECT_EQ(program->clearGameDataAtExit(), ok);
        // Recorded on disk at once, so that a run that does not end normally still
        // has it carried out at the next start.
        EXPECT_EQ(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("clear-game-data"))),
                  ok);
    }
    EXPECT_EQ(fileBytes(), QByteArray(kFile));
}

}  // namespace
