#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "app/area_picker.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/overlay_layer.h"
#include "app/program.h"
#include "net/untrusted_page.h"
#include "solver/shot_solver.h"
#include "support/program_fixture.h"
#include "support/shown_text.h"
#include "support/wait.h"
#include "support/x_input.h"
#include "ui/qt_ui.h"
#include "ui/shot_controls.h"

namespace {

using testing_support::waitFor;

using ui::Control;
using ui::Window;

QPoint centreOf(QWidget* w) {
    return w->mapToGlobal(w->rect().center());
}

class Windows : public app_testing::ProgramTest {
protected:
    void SetUp() override {
        // Once the empty page has loaded, what a test runs in it stays there.
        ASSERT_NO_FATAL_FAILURE(startOnPage(QUrl(QStringLiteral("about:blank"))));
        ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    }
};

TEST_F(Windows, MainWindowOpensCentredRaisedAndFixed) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = main->frameGeometry();
    // No window manager here, so no frame: the window is what its controls need
    // (1010 x 730 is meant with a title bar), with no empty band below the view.
    EXPECT_EQ(frame.size(), QSize(1005, 700));
    EXPECT_EQ(main->geometry(), frame);
    EXPECT_EQ(frame.left(), (screen.width() - 1010) / 2);
    EXPECT_EQ(frame.top(), (screen.height() - 730) / 2 - 15);
    EXPECT_EQ(main->minimumSize(), main->maximumSize());
    EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(main->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Morvath辅助登陆器(Vanzo)"));
}

// On a screen shorter than the window the title bar stays on it, so that the window
// can be moved: 1920 × 1080 at scale 1.5 leaves 720 of Qt's pixels for a window
// 730 tall. Run again at scale 1.5 on the gui job's 1280 × 1024 (683 left).
TEST_F(Windows, TheTitleBarStaysOnTheScreen) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(main->frameGeometry().top(), free.top());
    EXPECT_GE(main->frameGeometry().left(), free.left());
}

// The picture of the game view the wind area is marked on shrinks to the screen:
// the whole window, its words and its buttons are on it.
TEST_F(Windows, TheAreaPickerFitsTheScreen) {
    QImage picture(app::MainWindow::kGameViewGeometry.size(), QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    app::AreaPicker picker(picture, std::nullopt, main);
    picker.show();
    ASSERT_TRUE(
        waitFor([&] { return picker.windowHandle() && picker.windowHandle()->isExposed(); }));
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(picker.frameGeometry().width(), free.width());
    EXPECT_LE(picker.frameGeometry().height(), free.height());
    EXPECT_LE(picker.shownScale(), 1.0);
    EXPECT_EQ(picker.pictureWidget()->width(), qRound(1005 * picker.shownScale()));
}

// A maximise that reaches the window anyway (a title bar or a compositor that
// offers it) leaves it as it was: normal, in its place, at its size.
TEST_F(Windows, MaximiseIsUndone) {
    EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QRect before = main->frameGeometry();
    for (const Qt::WindowState grown : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
        main->setWindowState(grown);
        EXPECT_TRUE(waitFor([&] { return main->windowState() == Qt::WindowNoState; })) << grown;
        EXPECT_TRUE(waitFor([&] { return main->frameGeometry() == before; }))
            << grown << " " << main->frameGeometry().x() << "," << main->frameGeometry().y();
    }
}

TEST_F(Windows, ControlsStartAsDesigned) {
    auto* list = control<QComboBox>(Control::ServerGroupList);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 15);
    EXPECT_EQ(list->currentIndex(), 4);
    EXPECT_EQ(list->currentText(), QStringLiteral("30~36合区"));
    EXPECT_EQ(program->ui().itemValue(Control::ServerGroupList, 6), 40);
    EXPECT_EQ(program->ui().itemValue(Control::ServerGroupList, 15), -1);
    EXPECT_EQ(program->state().portal.serverNumber, 30);

    auto* attack45 = control<QPushButton>(Control::Power45Attack);
    ASSERT_TRUE(attack45);
    EXPECT_EQ(attack45->parentWidget(), main);
    EXPECT_EQ(attack45->geometry(), QRect(519, 53, 50, 17));

    auto* wind = control<QLineEdit>(Control::WindBox);
    ASSERT_TRUE(wind);
    EXPECT_EQ(wind->parentWidget(), control(Control::AimingPanel));
    EXPECT_EQ(wind->geometry(), QRect(810, 34, 48, 16));
    EXPECT_EQ(wind->text(), QStringLiteral("0"));

    auto* slider = control<QSlider>(Control::WindSlider);
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 40);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(slider->pageStep(), 5);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow);

    EXPECT_TRUE(control<QRadioButton>(Control::PositionMode)->isChecked());
    EXPECT_FALSE(control<QRadioButton>(Control::FrameWidthMode)->isChecked());
    EXPECT_TRUE(control<QRadioButton>(Control::TailWind)->isChecked());
    EXPECT_FALSE(control<QRadioButton>(Control::HeadWind)->isChecked());
    EXPECT_EQ(control<QLabel>(Control::FrameWidthLabel)->text(), QStringLiteral("框宽:未获取"));
    EXPECT_EQ(control<QGroupBox>(Control::AimingPanel)->title(),
              QStringLiteral("辅助瞄准参数 请按F3自动定位"));
    for (const Control result : ui::kShotResultLabels) {
        ASSERT_TRUE(control<QLabel>(result)) << ui::roleName(result).toStdString();
        EXPECT_TRUE(label(result).isEmpty()) << ui::roleName(result).toStdString();
    }
    EXPECT_EQ(control<QLineEdit>(Control::PasswordBox)->echoMode(), QLineEdit::Password);

    QWebEngineView* view = main->gameView();
    EXPECT_EQ(control(Control::GameView), view);
    EXPECT_EQ(view->geometry(), QRect(0, 90, 1005, 610));

    // Every control of the main window and the overlay is reachable by its role
    // and carries its design name as object name; the help and settings windows'
    // come and go with them.
    int count = 0;
    const Control* all = ui::allControls(&count);
    for (int i = 0; i < count; ++i) {
        if (ui::windowOf(all[i]) == ui::Window::HelpWindow ||
            ui::windowOf(all[i]) == ui::Window::SettingsWindow) {
            continue;
        }
        const QWidget* w = control(all[i]);
        ASSERT_TRUE(w) << ui::roleName(all[i]).toStdString();
        EXPECT_EQ(w->objectName(), ui::controlName(all[i])) << ui::roleName(all[i]).toStdString();
    }
}

// The marking mode's box draws no line through its buttons: between the two, the
// rows the buttons take are the window's background only.
TEST_F(Windows, TheMarkingModesBoxDrawsNoLineThroughItsButtons) {
    QWidget* group = control(Control::MarkingModeGroup);
    const QRect first = control(Control::PositionMode)->geometry();
    const QRect second = control(Control::FrameWidthMode)->geometry();
    ASSERT_LT(first.right() + 2, second.left() - 1);
    const QImage shown = group->grab().toImage();
    const QColor background = shown.pixelColor(first.right() + 2, first.top());
    for (int y = first.top(); y <= first.bottom(); ++y) {
        for (int x = first.right() + 2; x < second.left() - 1; ++x) {
            ASSERT_EQ(shown.pixelColor(x, y), background) << x << "," << y;
        }
    }
    // The caption stays above the buttons.
    EXPECT_EQ(control<QGroupBox>(Control::MarkingModeGroup)->title(),
              QStringLiteral("手动定位操作模式"));
}

// The controls whose label does not say what they do carry one line of help.
TEST_F(Windows, ControlsThatNeedItExplainThemselves) {
    const QString throwTip = QStringLiteral(
        "在游戏里把角度调到上面显示的值，再点这里：按这种抛法的固定力度自动按住空格发射。");
    const QString powerTip =
        QStringLiteral("在游戏里把角度调到这一格的定角，再点这里：按显示的力度自动按住空格发射。");
    const std::pair<Control, QString> tips[] = {
        {Control::FrameWidthMode,
         QStringLiteral("选中后在定位层上左键点小地图框的左边、右键点右边，量出框宽。")},
        {Control::OverlayToggleButton, QStringLiteral("显示或隐藏小地图上的半透明定位层。")},
        {Control::HighThrowAttack, throwTip},
        {Control::HalfThrowAttack, throwTip},
        {Control::SmallThrowAttack, throwTip},
        {Control::Power60Attack, powerTip},
        {Control::Power65Attack, powerTip},
        {Control::Power30Attack, powerTip},
        {Control::Power45Attack, powerTip},
        {Control::Power50Attack, powerTip},
        {Control::WindSlider,
         QStringLiteral("拖动选择风力（0～3.9），方向按下面选中的顺风或逆风。")},
        {Control::WindBox,
         QStringLiteral("本回合的风力：顺风为正，逆风前面加“-”。输入完按回车，按键回到游戏。")},
    };
    for (const auto& [c, tip] : tips) {
        ASSERT_TRUE(control(c)) << ui::roleName(c).toStdString();
        EXPECT_EQ(control(c)->toolTip(), tip) << ui::roleName(c).toStdString();
    }
    // A plain label needs none.
    EXPECT_TRUE(control(Control::LoginButton)->toolTip().isEmpty());
}

// What the X server shows at a screen point.
QColor onScreen(QPoint p) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, p.x(), p.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

TEST_F(Windows, OverlayIsAHiddenDockedTranslucentRoundedLayer) {
    app::OverlayLayer* overlay = program->overlay();
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(overlay->isWindow());
    EXPECT_EQ(overlay->parentWidget(), main);
    EXPECT_EQ(overlay->focusPolicy(), Qt::NoFocus);

    // 2 rows above the game view's top (118 below the outer top under a 30-pixel
    // title bar; no frame here), right edges together.
    const QRect m = main->frameGeometry();
    const int top = main->gameView()->mapToGlobal(QPoint(0, 0)).y() - 2;
    EXPECT_EQ(program->ui().frame(Window::OverlayWindow),
              QRect(m.right() + 1 - 315, top, 315, 120));

    // A blue page: under the overlay the screen shows white at 100 / 255 over
    // it, composed by Qt without any compositing manager.
    main->gameView()->page()->runJavaScript(
        QStringLiteral("document.documentElement.style.background='#0033cc'"));
    const QPoint inside = overlay->mapToGlobal(QPoint(150, 60));
    const QPoint left = inside - QPoint(200, 0);
    ASSERT_TRUE(waitFor([&] { return onScreen(left) == QColor(0, 51, 204); }, 30000));
    EXPECT_EQ(onScreen(inside), QColor(0, 51, 204));  // hidden
    program->ui().setVisible(Window::OverlayWindow, true);
    const QColor blended(100, 100 + 51 * 155 / 255, 100 + 204 * 155 / 255);
    EXPECT_TRUE(waitFor([&] { return near(onScreen(inside), blended); }))
        << onScreen(inside).name().toStdString();
    // The corners are cut round: the page shows there unchanged (row 2 is the
    // overlay's first over the view; rows 0 and 1 lie over the aiming panel).
    EXPECT_EQ(onScreen(overlay->mapToGlobal(QPoint(0, 2))), QColor(0, 51, 204));
    EXPECT_TRUE(near(onScreen(overlay->mapToGlobal(QPoint(12, 2))), blended));

    EXPECT_EQ(app::outlineCornerDiameter(QSize(315, 120)), 24);
    const QRegion outline = overlay->mask();
    EXPECT_FALSE(outline.contains(QPoint(0, 0)));
    EXPECT_FALSE(outline.contains(QPoint(314, 119)));
    EXPECT_TRUE(outline.contains(QPoint(12, 0)));
    EXPECT_TRUE(outline.contains(QPoint(0, 60)));
    EXPECT_TRUE(outline.contains(QPoint(157, 60)));

    // Narrowed: the right edge stays, and the outline follows the new size.
    program->ui().setWidth(Window::OverlayWindow, 100);
    EXPECT_EQ(program->ui().frame(Window::OverlayWindow),
              QRect(m.right() + 1 - 100, top, 100, 120));
    EXPECT_TRUE(waitFor([&] {
        return overlay->mask().contains(QPoint(99, 60)) && !overlay->mask().contains(QPoint(99, 0));
    }));
}

TEST_F(Windows, HideButtonTogglesTheOverlay) {
    app::OverlayLayer* overlay = program->overlay();
    QPushButton* hide = control<QPushButton>(Control::OverlayToggleButton);
    testing_support::xClick(centreOf(hide).x(), centreOf(hide).y());
    EXPECT_TRUE(waitFor([&] { return overlay->isVisible(); }));
    testing_support::xClick(centreOf(hide).x(), centreOf(hide).y());
    EXPECT_TRUE(waitFor([&] { return !overlay->isVisible(); }));
}

// The overlay is part of the main window: it moves, minimises and comes back
// with it, in place, shown or hidden as before.
TEST_F(Windows, OverlayMovesMinimisesAndRestoresWithTheMainWindow) {
    ui::QtUi& ui = program->ui();
    for (bool shown : {true, false}) {
        ui.setVisible(Window::OverlayWindow, shown);
        const QRect before = main->frameGeometry();
        ui.setLeft(Window::MainWindow, before.left() - 40);
        ui.setTop(Window::MainWindow, before.top() + 10);
        ASSERT_TRUE(waitFor(
            [&] { return main->frameGeometry().topLeft() == before.topLeft() + QPoint(-40, 10); }));
        const QRect moved = main->frameGeometry();
        const int viewTop = main->gameView()->mapToGlobal(QPoint(0, 0)).y();
        EXPECT_EQ(ui.frame(Window::OverlayWindow).topLeft(),
                  QPoint(moved.right() + 1 - 315, viewTop - 2));

        main->showMinimized();
        ASSERT_TRUE(waitFor([&] { return main->isMinimized(); }));
        main->showNormal();
        ASSERT_TRUE(
            waitFor([&] { return !main->isMinimized() && main->windowHandle()->isExposed(); }));
        ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
        EXPECT_EQ(ui.isVisible(Window::OverlayWindow), shown);
        EXPECT_EQ(ui.frame(Window::OverlayWindow).topLeft(),
                  QPoint(main->frameGeometry().right() + 1 - 315,
                         main->gameView()->mapToGlobal(QPoint(0, 0)).y() - 2));
    }
}

TEST_F(Windows, HelpIsModalAndClosesWithEscOrItsButton) {
    app::OverlayLayer* overlay = program->overlay();
    QPushButton* helpButton = control<QPushButton>(Control::HelpButton);
    QPushButton* hide = control<QPushButton>(Control::OverlayToggleButton);

    for (const char* how : {"escape", "button"}) {
        bool checked = false;
        // The checks run inside the help window's own event loop, once it is open.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!qobject_cast<app::HelpWindow*>(QApplication::activeModalWidget())) {
                return;
            }
            poll.stop();
            auto* help = qobject_cast<app::HelpWindow*>(QApplication::activeModalWidget());
            ASSERT_TRUE(waitFor([&] { return help->windowHandle()->isExposed(); }));
            ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
            EXPECT_EQ(help->windowTitle(), QStringLiteral("使用帮助"));
            // No frame here: the window is what its text and button need.
            EXPECT_EQ(help->frameGeometry().size(), QSize(490, 295));
            // Centred over the main window (1005 x 700 here), as a 502 x 332 window.
            EXPECT_EQ(help->frameGeometry().topLeft(),
                      main->frameGeometry().topLeft() + QPoint(251, 184));
            auto* text = qobject_cast<QPlainTextEdit*>(help->controls().at(Control::HelpText));
            EXPECT_EQ(text->toPlainText(), app::helpText().replace("\r\n", "\n"));
            // A click on the main window does nothing while help is open.
            // (The server hands input on in order: had this click reached the
            // main window, the click after help below would hide the overlay
            // instead of showing it.)
            testing_support::xClick(centreOf(hide).x(), centreOf(hide).y());
            EXPECT_FALSE(overlay->isVisible());
            if (QString(how) == "escape") {
                testing_support::xKey("Escape");
            } else {
                auto* ok = qobject_cast<QPushButton*>(help->controls().at(Control::HelpOkButton));
                EXPECT_EQ(ok->text(), QStringLiteral("我知道了"));
                testing_support::xClick(centreOf(ok).x(), centreOf(ok).y());
            }
            checked = true;
        });
        poll.start();
        testing_support::xClick(centreOf(helpButton).x(), centreOf(helpButton).y());
        ASSERT_TRUE(waitFor([&] { return checked && !QApplication::activeModalWidget(); }, 10000))
            << how;
        ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
        // Input reaches the main window again.
        testing_support::xClick(centreOf(hide).x(), centreOf(hide).y());
        EXPECT_TRUE(waitFor([&] { return overlay->isVisible(); })) << how;
        testing_support::xClick(centreOf(hide).x(), centreOf(hide).y());
        EXPECT_TRUE(waitFor([&] { return !overlay->isVisible(); })) << how;
    }
}

// A reader of a FIFO is what markup with <img src=FIFO> would make of the
// program: whether anything opened it is the proof that markup was read.
class FifoBeacon {
public:
    explicit FifoBeacon(const QString& path) : path_(QFile::encodeName(path)) {
        ok_ = ::mkfifo(path_.constData(), 0600) == 0;
        if (ok_) {
            // Every open by a reader is answered (with an empty file), so a program
            // that reads markup fails here instead of hanging in its open.
            writer_ = std::thread([this] {
                while (!done_) {
                    const int fd = ::open(path_.constData(), O_WRONLY);  // waits for a reader
                    if (fd < 0) {
                        break;
                    }
                    opened_ = opened_ || !done_;
                    ::close(fd);
                }
            });
        }
    }
    ~FifoBeacon() {
        if (writer_.joinable()) {
            done_ = true;
            // The writer waits for a reader; this one lets it go.
            const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
            writer_.join();
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    bool ok() const { return ok_; }
    bool opened() const { return opened_; }

private:
    QByteArray path_;
    bool ok_ = false;
    std::atomic<bool> done_{false};
    std::atomic<bool> opened_{false};
    std::thread writer_;
};

// A user name, an address, a server's answer or a file name reaches the window as
// text: markup in it shows as typed, and what it names is never loaded. Into every
// place such text goes: a label, the tool tip of a label too narrow for it, the tool
// tip of a control turned off, a note beside a control, the message box.
TEST_F(Windows, OutsideTextShowsAsTypedAndNothingItNamesIsLoaded) {
    QTemporaryDir dir;
    FifoBeacon beacon(dir.filePath(QStringLiteral("beacon")));
    ASSERT_TRUE(beacon.ok());
    const QString text =
        QStringLiteral("<img src=\"%1\"><b>玩家</b> &amp; <i>x</i> 很长很长很长很长")
            .arg(dir.filePath(QStringLiteral("beacon")));
    ui::QtUi& ui = program->ui();
    const auto showToolTipOf = [](QWidget* w) {
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &hover);
        return QToolTip::isVisible();
    };

    ui.setText(Control::FrameWidthLabel, text);
    auto* label = control<QLabel>(Control::FrameWidthLabel);
    label->grab();
    EXPECT_EQ(label->text(), text);
    ASSERT_TRUE(showToolTipOf(label)) << "the label is wide enough for the text";
    EXPECT_EQ(testing_support::shownToolTipText(QToolTip::text()), text);
    QToolTip::hideText();

    ui.setEnabled(Control::RememberPassword, false, text);
    ASSERT_TRUE(showToolTipOf(control(Control::RememberPassword)));
    EXPECT_EQ(testing_support::shownToolTipText(QToolTip::text()), text);
    QToolTip::hideText();

    ui.showNote(Control::Power45Attack, text);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(testing_support::shownToolTipText(QToolTip::text()), text);
    QToolTip::hideText();

    QString boxText;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->grab();
            boxText = box->textFormat() == Qt::PlainText ? box->text() : QString();
            box->accept();
        }
    });
    ui.messageBox(text);
    EXPECT_EQ(boxText, text);

    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    EXPECT_FALSE(beacon.opened()) << "markup was read: the image it names was opened";
}

TEST(HelpText, LinesJoinedByCrLfWithSingleBytePunctuation) {
    const QStringList lines = app::helpText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 18);
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_EQ(lines[6], QStringLiteral("技巧:"));
    EXPECT_TRUE(lines[11].endsWith(QStringLiteral("准确率.")));
    // Then what a user notices about stopping a scan and about clicks during a hold.
    EXPECT_TRUE(lines[12].isEmpty());
    EXPECT_TRUE(lines[13].contains(QStringLiteral("按Esc键可停止定位")));
    EXPECT_TRUE(lines[14].contains(QStringLiteral("再点攻击按钮无效")));
    EXPECT_TRUE(lines[14].contains(QStringLiteral("在松开空格后才执行")));
    EXPECT_TRUE(lines[15].contains(QStringLiteral("攻击按钮不按键")));
    // Last, where the settings are.
    EXPECT_TRUE(lines[16].isEmpty());
    EXPECT_EQ(lines[17], QStringLiteral("自动定位键,地址,绘制方式和记住的账号可在设置中修改:"
                                        "点击本窗口的[设置…],或在主窗口按Ctrl+,."));
    EXPECT_FALSE(app::helpText().endsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(app::helpText().contains(QChar(0xFF0C)));  // no full-width comma
    EXPECT_EQ(lines[0].left(11), QStringLiteral("进入游戏后点击F3自动"));
}

// The help names the scan key the player chose, wherever it names the key.
TEST(HelpText, NamesTheChosenScanKey) {
    const QString text = app::helpText(QStringLiteral("Ctrl+F6"));
    EXPECT_FALSE(text.contains(QStringLiteral("F3")));
    EXPECT_EQ(text.count(QStringLiteral("Ctrl+F6")), 5);
    EXPECT_EQ(
        text.split(QStringLiteral("\r\n"))[13],
        QStringLiteral("按Ctrl+F6后如果一直显示\"正在获取...\"(小地图不在屏幕上),按Esc键可停止定位,"
                       "再按Ctrl+F6重新定位."));
}

TEST(Program, ClosingTheMainWindowExitsWithCodeZero) {
    // An empty settings folder: the user's own settings stay out of the test.
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess aid;
    aid.setProcessEnvironment(env);
    aid.start(QStringLiteral(MORVATH_AID_EXE), {});
    ASSERT_TRUE(aid.waitForStarted());
    unsigned long window = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            return (window = testing_support::xFindWindow(
                        QStringLiteral("Morvath辅助登陆器(Vanzo)"))) != 0;
        },
        30000));
    ASSERT_TRUE(waitFor(
        [&] { return !testing_support::xMappedWindowsOfProcess(aid.processId()).isEmpty(); }));
    testing_support::xCloseWindow(window);
    ASSERT_TRUE(aid.waitForFinished(15000));
    EXPECT_EQ(aid.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aid.exitCode(), 0);
}

}  // namespace

namespace {

// The game view's right-click menu offers only what works on the page (copying,
// pasting, selecting), in Chinese; saving the page, its source and the navigation
// are not offered. Tried on a link, where the engine's own menu offers to open it
// elsewhere and save it, and in an edit box.
TEST_F(Windows, TheGameViewsMenuOffersOnlyWhatWorks) {
    QWebEngineView* view = main->gameView();
    QWebEnginePage* page = view->page();
    ASSERT_TRUE(pageValue(QStringLiteral(
        "document.body.innerHTML = '<a href=\"http://link.invalid/\" style=\"position:absolute;"
        "left:100px;top:200px;font-size:30px\">一个链接</a><input style=\"position:absolute;"
        "left:100px;top:100px;width:200px;height:30px\" value=\"ab\">'; true")));
    const struct {
        QPoint at;
        QWebEnginePage::WebAction expected;
    } places[] = {{{150, 215}, QWebEnginePage::CopyLinkToClipboard},
                  {{150, 115}, QWebEnginePage::SelectAll}};
    for (const auto& place : places) {
        QStringList texts;
        QList<QAction*> shown;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions()) {
                    if (!a->isSeparator() && a->isVisible()) {
                        shown << a;
                        texts << a->text();
                    }
                }
                menu->close();
                poll.stop();
            }
        });
        poll.start();
        const QPoint p = view->mapToGlobal(place.at);
        testing_support::xClick(p.x(), p.y(), 3);
        ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }, 10000)) << place.at.y();
        const std::string all = texts.join(u'|').toStdString();
        for (const QWebEnginePage::WebAction refused :
             {QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::Reload,
              QWebEnginePage::SavePage, QWebEnginePage::ViewSource,
              QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewTab,
              QWebEnginePage::OpenLinkInThisWindow, QWebEnginePage::DownloadLinkToDisk,
              QWebEnginePage::InspectElement}) {
            EXPECT_FALSE(shown.contains(page->action(refused))) << int(refused) << " " << all;
        }
        EXPECT_TRUE(shown.contains(page->action(place.expected))) << all;
        for (const QString& text : texts) {
            EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) {
                return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
            })) << text.toStdString();
        }
    }
}

}  // namespace

namespace {

// A page whose renderer is ended from outside (as the system ends one that took too
// much memory) leaves a note beside the view, and the next page shows.
TEST_F(Windows, ARendererThatDiesLeavesANoteAndTheNextPageShows) {
    auto* page = net::untrustedPageOf(main->gameView());
    ASSERT_TRUE(page);
    const qint64 pid = page->renderProcessPid();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(waitFor([&] { return main->gameViewNoteShown(); }));
    EXPECT_EQ(main->gameViewNote(), app::kRendererEndedNote);
    EXPECT_EQ(app::kRendererEndedNote,
              QStringLiteral("游戏页面意外结束了（它可能用尽了内存），程序仍在运行。"
                             "重新登录即可载入新的游戏页面。"));

    bool loaded = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    page->showStartPage(QUrl(QStringLiteral("about:blank")));
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    EXPECT_GT(page->renderProcessPid(), 0);
    EXPECT_NE(page->renderProcessPid(), pid);
    EXPECT_FALSE(main->gameViewNoteShown());
}

}  // namespace
