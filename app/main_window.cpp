#include "app/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickWidget>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QWebEngineView>

#include <map>
#include <optional>

#include "net/untrusted_page.h"
#include "portal/server_groups.h"
#include "ui/game_view.h"
#include "ui/normal_state.h"
#include "ui/ui.h"

namespace app {
namespace {

enum class Kind { Label, Separator, Button, Check, Edit, Password, Group, Radio, List, Slider };

using ui::Control;

struct ControlSpec {
    Control control;
    Kind kind;
    std::optional<Control> parent;  // kWindow: the window itself
    int x, y, w, h;
    const char* text;
    // A line of help where the label alone does not say what the control does.
    const char* toolTip = nullptr;
};

constexpr const char* kThrowAttackTip =
    "在游戏里把角度调到上面显示的值，再点这里：按这种抛法的固定力度自动按住空格发射。";
constexpr const char* kPowerAttackTip =
    "在游戏里把角度调到这一格的定角，再点这里：按显示的力度自动按住空格发射。";

constexpr std::optional<Control> kWindow;
constexpr std::optional<Control> kPanel = Control::AimingPanel;

// Positions are the top-left corner within the parent's client area.
constexpr ControlSpec kControls[] = {
    // Login row and tool buttons.
    {Control::ServerGroupCaption, Kind::Label, kWindow, 8, 8, 32, 16, "选区"},
    {Control::ServerGroupList, Kind::List, kWindow, 48, 5, 96, 20, ""},
    {Control::UserNameCaption, Kind::Label, kWindow, 158, 6, 38, 20, "用户名"},
    {Control::UserNameBox, Kind::Edit, kWindow, 200, 6, 96, 20, ""},
    {Control::PasswordCaption, Kind::Label, kWindow, 310, 6, 39, 20, "密  码"},
    {Control::PasswordBox, Kind::Password, kWindow, 353, 6, 96, 20, ""},
    {Control::LoginButton, Kind::Button, kWindow, 461, 6, 69, 20, kLoginButtonText},
    {Control::MarkingModeGroup, Kind::Group, kWindow, 544, 0, 194, 32, "手动定位操作模式"},
    // Beside the login row every place is taken; the gap between "隐" and
    // "使用帮助" is the one free place on the top row.
    {Control::RememberPassword, Kind::Check, kWindow, 868, 7, 70, 20, "记住密码"},
    {Control::PositionMode, Kind::Radio, Control::MarkingModeGroup, 8, 12, 96, 16, "定位敌我位置"},
    {Control::FrameWidthMode, Kind::Radio, Control::MarkingModeGroup, 114, 12, 72, 16, "定位框宽",
     "选中后在定位层上左键点小地图框的左边、右键点右边，量出框宽。"},
    {Control::FrameWidthLabel, Kind::Label, kWindow, 743, 10, 65, 16, "框宽:未获取"},
    {Control::OverlayToggleButton, Kind::Button, kWindow, 824, 7, 40, 20, "隐",
     "显示或隐藏小地图上的半透明定位层。"},
    {Control::HelpButton, Kind::Button, kWindow, 940, 7, 56, 20, "使用帮助"},
    // Aiming panel.
    {Control::AimingPanel, Kind::Group, kWindow, 6, 28, 992, 61, "辅助瞄准参数 请按F3自动定位"},
    {Control::HighThrowCaption, Kind::Label, Control::AimingPanel, 5, 18, 67, 15, "高抛角度="},
    {Control::HighThrowAngleLabel, Kind::Label, Control::AimingPanel, 75, 17, 39, 15, ""},
    {Control::HighThrowAttack, Kind::Button, Control::AimingPanel, 30, 34, 80, 22, "自动攻击",
     kThrowAttackTip},
    {Control::HighThrowSeparator, Kind::Separator, Control::AimingPanel, 126, 12, 2, 40, ""},
    {Control::HalfThrowCaption, Kind::Label, Control::AimingPanel, 134, 18, 67, 15, "半抛角度="},
    {Control::HalfThrowAngleLabel, Kind::Label, Control::AimingPanel, 204, 17, 39, 15, ""},
    {Control::HalfThrowAttack, Kind::Button, Control::AimingPanel, 147, 34, 80, 22, "自动攻击",
     kThrowAttackTip},
    {Control::HalfThrowSeparator, Kind::Separator, Control::AimingPanel, 260, 12, 2, 40, ""},
    {Control::SmallThrowCaption, Kind::Label, Control::AimingPanel, 268, 18, 67, 15, "小抛角度="},
    {Control::SmallThrowAngleLabel, Kind::Label, Control::AimingPanel, 332, 17, 39, 15, ""},
    {Control::SmallThrowAttack, Kind::Button, Control::AimingPanel, 280, 34, 80, 22, "自动攻击",
     kThrowAttackTip},
    {Control::SmallThrowSeparator, Kind::Separator, Control::AimingPanel, 385, 12, 2, 40, ""},
// clang-format off
    // The fixed-angle shots from their one list; the 45° button belongs to the
    // window itself, inside the panel's area.
#define MORVATH_SHOT_ROWS(angle, captionName, labelName, attackName, attackParent,             \
                          cx, cy, cw, ch, lx, ly, lw, lh, ax, ay, aw, ah)                      \
    {Control::Power##angle##Caption, Kind::Label, kPanel, cx, cy, cw, ch, #angle "定角力度="}, \
    {Control::Power##angle##Label, Kind::Label, kPanel, lx, ly, lw, lh, ""},                   \
    {Control::Power##angle##Attack, Kind::Button, k##attackParent, ax, ay, aw, ah, "攻击",      \
     kPowerAttackTip},
    MORVATH_FIXED_ANGLE_SHOTS(MORVATH_SHOT_ROWS)
#undef MORVATH_SHOT_ROWS
    // clang-format on
    {Control::LowAnglesSeparator, Kind::Separator, Control::AimingPanel, 573, 12, 2, 40, ""},
    {Control::HighAnglesSeparator, Kind::Separator, Control::AimingPanel, 764, 12, 2, 40, ""},
    {Control::WindCaption, Kind::Label, Control::AimingPanel, 773, 18, 26, 28, "风力"},
    {Control::WindSlider, Kind::Slider, Control::AimingPanel, 799, 10, 182, 19, "",
     "拖动选择风力（0～3.9），方向按下面选中的顺风或逆风。"},
    {Control::WindBox, Kind::Edit, Control::AimingPanel, 810, 34, 48, 16, "0",
     "本回合的风力：顺风为正，逆风前面加“-”。输入完按回车，按键回到游戏。"},
    {Control::TailWind, Kind::Radio, Control::AimingPanel, 871, 37, 47, 16, "顺风"},
    {Control::HeadWind, Kind::Radio, Control::AimingPanel, 933, 37, 47, 16, "逆风"},
};

// The wind box ignores typed printable characters other than digits, "-" and ".";
// editing keys and pasting (which enters unfiltered) work as usual.
class WindKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            if (t.size() == 1 && t[0].isPrint() && !t[0].isDigit() && t[0] != u'-' &&
                t[0] != u'.') {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QWidget* makeControl(const ControlSpec& spec, QWidget* parent) {
    const QString text = QString::fromUtf8(spec.text);
    QWidget* w = nullptr;
    switch (spec.kind) {
        case Kind::Label: {
            auto* label = new QLabel(text, parent);
            // What a label shows (a scan's result, a name) is text, never markup.
            label->setTextFormat(Qt::PlainText);
            w = label;
            break;
        }
        case Kind::Separator: {
            auto* line = new QLabel(parent);
            line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
            w = line;
            break;
        }
        case Kind::Button:
            w = new QPushButton(text, parent);
            // SPACE is the game's fire key: a clicked button that kept the focus
            // would take it and press itself again.
            w->setFocusPolicy(Qt::NoFocus);
            break;
        case Kind::Check:
            w = new QCheckBox(text, parent);
            w->setFocusPolicy(Qt::NoFocus);  // as buttons: SPACE would tick it
            break;
        case Kind::Edit:
        case Kind::Password: {
            auto* edit = new QLineEdit(text, parent);
            if (spec.kind == Kind::Password) {
                edit->setEchoMode(QLineEdit::Password);
                edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
            }
            w = edit;
            break;
        }
        case Kind::Group:
            w = new QGroupBox(text, parent);
            break;
        case Kind::Radio:
            w = new QRadioButton(text, parent);
            w->setFocusPolicy(Qt::NoFocus);  // as buttons
            break;
        case Kind::List: {
            auto* list = new QComboBox(parent);
            for (const portal::ServerGroup& g : portal::kServerGroups) {
                list->addItem(QString::fromUtf8(g.text), g.value);
            }
            list->setCurrentIndex(-1);
            // A click opens the list without keeping the focus, which SPACE would
            // use to open it again; Tab still reaches it.
            list->setFocusPolicy(Qt::TabFocus);
            w = list;
            break;
        }
        case Kind::Slider: {
            auto* slider = new QSlider(Qt::Horizontal, parent);
            slider->setRange(1, 40);
            slider->setValue(1);
            slider->setPageStep(5);
            slider->setSingleStep(1);
            slider->setTickPosition(QSlider::TicksBelow);
            slider->setTickInterval(1);
            w = slider;
            break;
        }
    }
    if (spec.toolTip) {
        w->setToolTip(QString::fromUtf8(spec.toolTip));
    }
    w->setObjectName(ui::controlName(spec.control));
    w->setGeometry(spec.x, spec.y, spec.w, spec.h);
    return w;
}

}  // namespace

MainWindow::MainWindow(bool openGlWindow, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("MainWindow"));
    // A fixed frame with minimise and close only: no maximise on a window that
    // cannot grow.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    // The window cannot grow, and offers no maximise; a title bar that offers it
    // anyway (Qt's own on a Wayland compositor) or a compositor's shortcut would
    // throw it into a corner at its fixed size. It goes back to normal.
    ui::keepNormalState(this);

    ui::ControlWidgets& made = controls_;
    for (const ControlSpec& spec : kControls) {
        QWidget* parentWidget = spec.parent ? made.at(*spec.parent) : this;
        made[spec.control] = makeControl(spec, parentWidget);
    }
    // The marking mode's box is as tall as its caption and one row of buttons: a
    // frame would run through the buttons. The caption alone names the group.
    made.at(Control::MarkingModeGroup)
        ->setStyleSheet(QStringLiteral("QGroupBox { border: 0; margin: 0; padding: 0; }"
                                       "QGroupBox::title { subcontrol-origin: padding;"
                                       " subcontrol-position: top left; padding: 0; left: 2px; }"));
    static_cast<QRadioButton*>(made.at(Control::PositionMode))->setChecked(true);
    static_cast<QRadioButton*>(made.at(Control::TailWind))->setChecked(true);
    auto* wind = static_cast<QLineEdit*>(made.at(Control::WindBox));
    wind->setAlignment(Qt::AlignCenter);
    wind->installEventFilter(new WindKeyFilter(wind));

    // When the view draws through OpenGL (the user's choice of backend), a window
    // that gets such a child after it was first shown is made anew (another
    // native window; a click on the way is lost), so a hidden child of that kind
    // makes it an OpenGL window from the start. Drawn in software, none is made
    // before the web engine starts: the engine must find Qt Quick still on OpenGL
    // then, to give the page WebGL.
    if (openGlWindow) {
        (new QQuickWidget(this))->hide();
    }
    // Without a page the view does not start the web engine. Hidden, nothing asks
    // it for one (a shown view makes a default page for itself).
    gameView_ = new ui::GameView(this);
    gameView_->setObjectName(ui::controlName(Control::GameView));
    gameView_->setGeometry(kGameViewGeometry);
    gameView_->hide();
    controls_[Control::GameView] = gameView_;

    // The settings have no place on the full top row: Ctrl+, (the desktops' usual
    // key for them) and the help window's button open them.
    auto* settings = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    connect(settings, &QShortcut::activated, this, &MainWindow::settingsAsked);
}

net::UntrustedPage* MainWindow::startGameView(QWebEngineProfile* profile) {
    if (!gamePage_) {
        gamePage_ = new net::UntrustedPage(profile, gameView_);
        gameView_->setPage(gamePage_);
        gameView_->show();
    }
    return gamePage_;
}

void MainWindow::showGameViewNote(const QString& text) {
    if (!viewNote_) {
        viewNote_ = new QLabel(this);
        viewNote_->setTextFormat(Qt::PlainText);
        viewNote_->setWordWrap(true);
        viewNote_->setStyleSheet(QStringLiteral(
            "background: #fff8dc; color: #222; border: 1px solid #b8a070; padding: 8px;"));
        const QRect view = kGameViewGeometry;
        viewNote_->setGeometry(view.left() + 20, view.top() + 20, view.width() - 40, 48);
    }
    viewNote_->setText(text);
    viewNote_->raise();
    viewNote_->show();
}

void MainWindow::hideGameViewNote() {
    if (viewNote_) {
        viewNote_->hide();
    }
}

bool MainWindow::gameViewNoteShown() const {
    return viewNote_ && viewNote_->isVisible();
}

QString MainWindow::gameViewNote() const {
    return viewNote_ ? viewNote_->text() : QString();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    emit closing();
    QWidget::closeEvent(event);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!painted_) {
        painted_ = true;
        emit firstPainted();
    }
}

}  // namespace app
