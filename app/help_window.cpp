/*
 * Builds the modal help dialog and the usage text it shows. The constructor fills a read-only box
 * with that text and adds two buttons, which end the dialog with different results, so that
 * whoever ran exec() can tell a plain close from a wish to open the settings. Size and position
 * are set again at each show, because the owner may have moved since.
 */
#include "app/help_window.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "ui/normal_state.h"
#include "ui/outer_size.h"
#include "ui/ui.h"

namespace app {

QString helpText(const QString& scanKey) {
    // Adjacent literals with no comma between them form one line; each comma ends a line, and an
    // empty literal gives a blank one.
    static const char* const kLines[] = {
        "进入游戏后点击F3自动定位敌我位置,"
        "按提供的参数手动调整觉得合适的角度点击攻击即可自动准确攻击."
        "非游戏状态,点击[隐]按钮,可隐藏辅助定位框.",
        "",
        "设置风力可提高计算结果,直接拖动风力条然后选择顺逆风即可,也可以直接在风力框输入数字,"
        "顺风直接输入数字,逆风输入-号加数字.",
        "",
        "敌我位置变化可再按一次F3定位,多个敌人目标时可在小地图手动定位,"
        "当为定位敌我模式时鼠标左键点击我的位置,右键点击敌人位置."
        "当为定位框宽模式时鼠标左键点击小白框左边,右键点击小白框右边;",
        "",
        "技巧:",
        "30-50度定角打法适合同一水平半屏距离左右使用",
        "60-65适合同一水平距离一屏左右.",
        "定角打法风力小于1基本不需要设置风力即可有很高的准确率.",
        "",
        "小抛半抛高抛受风力影响比较大,设置风力可大大提高准确率.",
        "",
        "按F3后如果一直显示\"正在获取...\"(小地图不在屏幕上),按Esc键可停止定位,再按F3重新定位.",
        "攻击按住空格期间,再点攻击按钮无效;这期间点的使用帮助,登陆,按的F3和小地图上的定位,"
        "在松开空格后才执行,攻击时间不受影响.",
        "力度为空,为0(目标超出射程),不是数字或为负时,攻击按钮不按键,按钮下方会显示原因.",
        "",
        "自动定位键,地址,绘制方式和记住的账号可在设置中修改:点击本窗口的[设置…],"
        "或在主窗口按Ctrl+,.",
    };
    QStringList lines;
    for (const char* line : kLines) {
        // Each "F3" in a line is replaced, so the text must not use these two characters for
        // anything but the scan key.
        lines << QString::fromUtf8(line).replace(QLatin1String("F3"), scanKey);
    }
    return lines.join(QStringLiteral("\r\n"));
}

HelpWindow::HelpWindow(QWidget* owner, const QString& scanKey)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("使用帮助"));
    setWindowModality(Qt::ApplicationModal);
    ui::fixOuterSize(this, kOuterSize, kMinimumClient);
    ui::keepNormalState(this);

    auto* text = new QPlainTextEdit(this);
    text->setObjectName(ui::controlName(ui::Control::HelpText));
    text->setReadOnly(true);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text is longer than the box: a scroll bar appears when it does not fit.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text->setPlainText(helpText(scanKey));
    // The box ends at x = 6 + 484 = 490 and the buttons at y = 271 + 24 = 295, which is exactly
    // kMinimumClient; change them together.
    text->setGeometry(6, 12, 484, 251);

    auto* ok = new QPushButton(QStringLiteral("我知道了"), this);
    ok->setObjectName(ui::controlName(ui::Control::HelpOkButton));
    ok->setGeometry(164, 271, 88, 24);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* settings = new QPushButton(QStringLiteral("设置…"), this);
    settings->setObjectName(ui::controlName(ui::Control::HelpSettingsButton));
    settings->setGeometry(264, 271, 88, 24);
    // The result 2 differs from QDialog's own Rejected (0) and Accepted (1).
    connect(settings, &QPushButton::clicked, this, [this] { done(kSettingsAsked); });

    // The dialog owns these widgets as their parent; the map only finds them by role.
    controls_[ui::Control::HelpText] = text;
    controls_[ui::Control::HelpOkButton] = ok;
    controls_[ui::Control::HelpSettingsButton] = settings;
}

void HelpWindow::showEvent(QShowEvent* event) {
    ui::fixOuterSize(this, kOuterSize, kMinimumClient);
    // Centred over the main window when it opens, or on the screen without one.
    // (A Wayland compositor places windows itself.)
    QRect over;
    if (parentWidget()) {
        over = parentWidget()->window()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        over = screen->geometry();
    }
    if (over.isValid()) {
        // move() places the frame, hence the outer size: over an owner at x = 100 and 1004 wide,
        // the left edge is 100 + (1004 - 502) / 2 = 351. It comes before QDialog::showEvent, which
        // picks a position itself for a dialog not yet moved.
        move(over.left() + (over.width() - kOuterSize.width()) / 2,
             over.top() + (over.height() - kOuterSize.height()) / 2);
    }
    QDialog::showEvent(event);
}

}  // namespace app
