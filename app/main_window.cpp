#include "app/main_window.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QWebEngineView>

#include "platform/outer_size.h"
#include "platform/untrusted_page.h"
#include "portal/server_groups.h"

namespace app {
namespace {

enum class Kind { Label, Separator, Button, Edit, Password, Group, Radio, List, Slider };

struct ControlSpec {
    const char* name;
    Kind kind;
    const char* parent;  // nullptr: the window itself
    int x, y, w, h;
    const char* text;
};

// Positions are the top-left corner within the parent's client area.
constexpr ControlSpec kControls[] = {
    // Login row and tool buttons.
    {"标签1", Kind::Label, nullptr, 8, 8, 32, 16, "选区"},
    {"组合框2", Kind::List, nullptr, 48, 5, 96, 20, ""},
    {"标签8", Kind::Label, nullptr, 158, 6, 38, 20, "用户名"},
    {"编辑框1", Kind::Edit, nullptr, 200, 6, 96, 20, ""},
    {"标签9", Kind::Label, nullptr, 310, 6, 39, 20, "密  码"},
    {"编辑框2", Kind::Password, nullptr, 353, 6, 96, 20, ""},
    {"按钮1", Kind::Button, nullptr, 461, 6, 69, 20, "登陆"},
    {"分组框2", Kind::Group, nullptr, 544, 0, 194, 32, "手动定位操作模式"},
    {"单选框2", Kind::Radio, "分组框2", 8, 12, 96, 16, "定位敌我位置"},
    {"单选框1", Kind::Radio, "分组框2", 114, 12, 72, 16, "定位框宽"},
    {"框距", Kind::Label, nullptr, 743, 10, 65, 16, "框宽:未获取"},
    {"按钮2", Kind::Button, nullptr, 824, 7, 40, 20, "隐"},
    {"按钮3", Kind::Button, nullptr, 940, 7, 56, 20, "使用帮助"},
    // Aiming panel.
    {"分组框1", Kind::Group, nullptr, 6, 28, 992, 61, "辅助瞄准参数 请按F3自动定位"},
    {"标签23", Kind::Label, "分组框1", 5, 18, 67, 15, "高抛角度="},
    {"标签高", Kind::Label, "分组框1", 75, 17, 39, 15, ""},
    {"按钮4", Kind::Button, "分组框1", 30, 34, 80, 22, "自动攻击"},
    {"标签17", Kind::Separator, "分组框1", 126, 12, 2, 40, ""},
    {"标签2", Kind::Label, "分组框1", 134, 18, 67, 15, "半抛角度="},
    {"标签半", Kind::Label, "分组框1", 204, 17, 39, 15, ""},
    {"按钮5", Kind::Button, "分组框1", 147, 34, 80, 22, "自动攻击"},
    {"标签12", Kind::Separator, "分组框1", 260, 12, 2, 40, ""},
    {"标签3", Kind::Label, "分组框1", 268, 18, 67, 15, "小抛角度="},
    {"标签小", Kind::Label, "分组框1", 332, 17, 39, 15, ""},
    {"按钮6", Kind::Button, "分组框1", 280, 34, 80, 22, "自动攻击"},
    {"标签13", Kind::Separator, "分组框1", 385, 12, 2, 40, ""},
    {"标签6", Kind::Label, "分组框1", 398, 12, 67, 11, "30定角力度="},
    {"标签30", Kind::Label, "分组框1", 469, 10, 39, 15, ""},
    {"标签5", Kind::Label, "分组框1", 398, 27, 67, 11, "45定角力度="},
    {"标签45", Kind::Label, "分组框1", 469, 25, 39, 15, ""},
    {"标签4", Kind::Label, "分组框1", 398, 42, 67, 11, "50定角力度="},
    {"标签50", Kind::Label, "分组框1", 469, 41, 39, 15, ""},
    {"按钮8", Kind::Button, "分组框1", 513, 8, 50, 17, "攻击"},
    {"按钮7", Kind::Button, "分组框1", 513, 42, 50, 17, "攻击"},
    {"标签14", Kind::Separator, "分组框1", 573, 12, 2, 40, ""},
    {"标签7", Kind::Label, "分组框1", 590, 18, 67, 11, "60定角力度="},
    {"标签60", Kind::Label, "分组框1", 661, 18, 39, 15, ""},
    {"标签10", Kind::Label, "分组框1", 590, 38, 67, 14, "65定角力度="},
    {"标签65", Kind::Label, "分组框1", 661, 38, 39, 15, ""},
    {"按钮11", Kind::Button, "分组框1", 704, 16, 50, 17, "攻击"},
    {"按钮10", Kind::Button, "分组框1", 704, 38, 50, 17, "攻击"},
    {"标签15", Kind::Separator, "分组框1", 764, 12, 2, 40, ""},
    {"标签11", Kind::Label, "分组框1", 773, 18, 26, 28, "风力"},
    {"滑块条1", Kind::Slider, "分组框1", 799, 10, 182, 19, ""},
    {"风力框", Kind::Edit, "分组框1", 810, 34, 48, 16, "0"},
    {"顺选", Kind::Radio, "分组框1", 871, 37, 47, 16, "顺风"},
    {"逆选", Kind::Radio, "分组框1", 933, 37, 47, 16, "逆风"},
    // The fifth attack button belongs to the window itself, inside the panel's area.
    {"按钮9", Kind::Button, nullptr, 519, 53, 50, 17, "攻击"},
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
        case Kind::Label:
            w = new QLabel(text, parent);
            break;
        case Kind::Separator: {
            auto* line = new QLabel(parent);
            line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
            w = line;
            break;
        }
        case Kind::Button:
            w = new QPushButton(text, parent);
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
            break;
        case Kind::List: {
            auto* list = new QComboBox(parent);
            for (const portal::ServerGroup& g : portal::kServerGroups) {
                list->addItem(QString::fromUtf8(g.text), g.value);
            }
            list->setCurrentIndex(-1);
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
    w->setObjectName(QString::fromUtf8(spec.name));
    w->setGeometry(spec.x, spec.y, spec.w, spec.h);
    return w;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("MainWindow"));
    // A fixed frame with minimise and close only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    platform::fixOuterSize(this, kOuterSize);

    for (const ControlSpec& spec : kControls) {
        QWidget* parentWidget = this;
        if (spec.parent) {
            parentWidget = findChild<QWidget*>(QString::fromUtf8(spec.parent));
        }
        makeControl(spec, parentWidget);
    }
    findChild<QRadioButton*>(QStringLiteral("单选框2"))->setChecked(true);
    findChild<QRadioButton*>(QStringLiteral("顺选"))->setChecked(true);
    auto* wind = findChild<QLineEdit*>(QStringLiteral("风力框"));
    wind->setAlignment(Qt::AlignCenter);
    wind->installEventFilter(new WindKeyFilter(wind));

    gameView_ = new QWebEngineView(this);
    gameView_->setObjectName(QStringLiteral("超文本浏览框1"));
    gameView_->setPage(new platform::UntrustedPage(gameView_));
    gameView_->setGeometry(0, 90, 1005, 610);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        emit minimisedChanged(isMinimized());
    }
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    emit closing();
    QWidget::closeEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    // The window manager's frame is known by the time the window has moved.
    platform::fixOuterSize(this, kOuterSize);
    QWidget::moveEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    platform::fixOuterSize(this, kOuterSize);
    QWidget::showEvent(event);
}

}  // namespace app
