#include "app/settings_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/command_line.h"
#include "portal/server_groups.h"
#include "ui/normal_state.h"

namespace app {
namespace {

using ui::Control;

const QString kNextStart = QStringLiteral("下次启动时生效。");
const QString kGivenOnCommandLine = QStringLiteral("本次运行由命令行参数指定，在此不能修改。");

// The three addresses: their field, the note beside it, the value they set, whether
// the command line gave it, and whether it is a page's address (else host[:port]).
struct AddressField {
    Control edit;
    Control note;
    const char* caption;
    QString SettingsValues::*value;
    bool SettingsLocks::*locked;
    bool url;
};

constexpr AddressField kAddressFields[] = {
    {Control::StartPageEdit, Control::StartPageNote, "起始页面：", &SettingsValues::startPage,
     &SettingsLocks::startPage, true},
    {Control::AccountHostEdit, Control::AccountHostNote, "账号服务器：",
     &SettingsValues::accountHost, &SettingsLocks::accountHost, false},
    {Control::PortalHostEdit, Control::PortalHostNote, "游戏入口服务器：",
     &SettingsValues::portalHost, &SettingsLocks::portalHost, false},
};

QString serverGroupName(int serverNumber) {
    for (const portal::ServerGroup& g : portal::kServerGroups) {
        if (g.value == serverNumber) {
            return QString::fromUtf8(g.text);
        }
    }
    return QString::number(serverNumber);
}

QLabel* noteLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Notes carry file names and reasons built from what the user typed: text only.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

SettingsWindow::SettingsWindow(SettingsValues current, const SettingsOffer& offer, Apply apply,
                               QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      applied_(std::move(current)),
      accounts_(applied_.accounts),
      offer_(offer),
      apply_(std::move(apply)) {
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(QStringLiteral("设置"));
    setWindowModality(Qt::ApplicationModal);
    // Two columns, so that the window fits a small screen (1366 × 768 with a panel,
    // and 1920 × 1080 at scale 1.5) with its buttons.
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    layout->addLayout(columns);
    auto add = [this](Control c, QWidget* w) {
        w->setObjectName(ui::controlName(c));
        controls_[c] = w;
        return w;
    };

    // The scan key.
    auto* scan = new QGroupBox(QStringLiteral("自动定位"), this);
    auto* scanForm = new QFormLayout(scan);
    auto* keyEdit = new QKeySequenceEdit(QKeySequence(applied_.scanKey), scan);
    add(Control::ScanKeyEdit, keyEdit);
    // Escape, Return and Tab keep their meaning in the window; they are no keys to
    // choose.
    keyEdit->installEventFilter(this);
    for (QObject* child : keyEdit->children()) {
        child->installEventFilter(this);
    }
    scanForm->addRow(QStringLiteral("自动定位键："), keyEdit);
    scanForm->addRow(QString(), add(Control::ScanKeyNote, noteLabel(scan)));
    // The field records for a moment after the last key, then says what it took.
    connect(keyEdit, &QKeySequenceEdit::keySequenceChanged, this, [this] { shownValues(); });
    connect(keyEdit, &QKeySequenceEdit::editingFinished, this, [this] { shownValues(); });
    // Where the game shows its wind, read at each scan.
    auto* windRow = new QHBoxLayout;
    auto* windText = new QLabel(scan);
    windText->setTextFormat(Qt::PlainText);
    windRow->addWidget(add(Control::WindAreaText, windText), 1);
    auto* mark = new QPushButton(QStringLiteral("框选(&W)…"), scan);
    auto* forgetArea = new QPushButton(QStringLiteral("清除(&E)"), scan);
    windRow->addWidget(add(Control::WindAreaMarkButton, mark));
    windRow->addWidget(add(Control::WindAreaClearButton, forgetArea));
    scanForm->addRow(QStringLiteral("风力位置："), windRow);
    scanForm->addRow(QString(), add(Control::WindAreaNote, noteLabel(scan)));
    mark->setEnabled(false);
    connect(mark, &QPushButton::clicked, this, [this] {
        if (!marker_) {
            return;
        }
        if (const std::optional<QRect> area = marker_(windArea_, this)) {
            windArea_ = area;
            showWindArea();
        }
    });
    connect(forgetArea, &QPushButton::clicked, this, [this] {
        windArea_.reset();
        showWindArea();
    });
    windArea_ = applied_.windArea;
    showWindArea();
    left->addWidget(scan);

    // The addresses.
    auto* addresses = new QGroupBox(QStringLiteral("地址"), this);
    auto* addressForm = new QFormLayout(addresses);
    for (const AddressField& field : kAddressFields) {
        auto* edit = new QLineEdit(applied_.*field.value, addresses);
        add(field.edit, edit);
        // Room for a whole address.
        edit->setMinimumWidth(360);
        edit->setReadOnly(offer_.locks.*field.locked);
        addressForm->addRow(QString::fromUtf8(field.caption), edit);
        addressForm->addRow(QString(), add(field.note, noteLabel(addresses)));
        connect(edit, &QLineEdit::textChanged, this, [this] { shownValues(); });
    }
    left->addWidget(addresses);
    left->addStretch();

    // The game view.
    auto* view = new QGroupBox(QStringLiteral("游戏画面"), this);
    auto* viewForm = new QFormLayout(view);
    auto* drawing = new QComboBox(view);
    add(Control::DrawingList, drawing);
    drawing->addItem(QStringLiteral("WebGL（默认）"));
    drawing->addItem(QStringLiteral("软件绘制（无WebGL）"));
    drawing->setCurrentIndex(applied_.softwareDrawing ? 1 : 0);
    viewForm->addRow(QStringLiteral("绘制方式："), drawing);
    viewForm->addRow(QString(), add(Control::DrawingNote, noteLabel(view)));
    setNote(Control::DrawingNote, kNextStart, false);
    auto* clear = new QPushButton(QStringLiteral("清除游戏数据(&C)"), view);
    add(Control::ClearGameDataButton, clear);
    viewForm->addRow(QString(), clear);
    viewForm->addRow(QString(), add(Control::GameDataNote, noteLabel(view)));
    if (!offer_.gameDataKept) {
        clear->setEnabled(false);
        setNote(Control::GameDataNote, QStringLiteral("本次运行不保存游戏网页的数据。"), false);
    } else {
        setNote(Control::GameDataNote,
                QStringLiteral("游戏网页保存的数据（本地存储、IndexedDB、缓存）。"), false);
    }
    connect(clear, &QPushButton::clicked, this, [this, clear] {
        clearGameData_ = true;
        clear->setEnabled(false);
        setNote(Control::GameDataNote, QStringLiteral("应用后，将在程序退出时清除。"), false);
    });
    right->addWidget(view);

    // The remembered accounts.
    auto* accounts = new QGroupBox(QStringLiteral("记住的账号"), this);
    auto* accountsLayout = new QVBoxLayout(accounts);
    auto* list = new QListWidget(accounts);
    add(Control::AccountList, list);
    list->setMaximumHeight(120);
    accountsLayout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* forget = new QPushButton(QStringLiteral("忘记所选账号(&F)"), accounts);
    auto* forgetAll = new QPushButton(QStringLiteral("全部忘记(&A)"), accounts);
    add(Control::ForgetAccountButton, forget);
    add(Control::ForgetAllAccountsButton, forgetAll);
    buttons->addWidget(forget);
    buttons->addWidget(forgetAll);
    buttons->addStretch();
    accountsLayout->addLayout(buttons);
    accountsLayout->addWidget(add(Control::AccountsNote, noteLabel(accounts)));
    setNote(
        Control::AccountsNote,
        offer_.keyringAvailable
            ? QStringLiteral("忘记的账号，其密码也从密钥环中删除。")
            : QStringLiteral("没有可用的密钥环：只能从列表中忘记账号，密钥环中的密码无法删除。"),
        false);
    connect(forget, &QPushButton::clicked, this, [this, list] {
        const int row = list->currentRow();
        if (row >= 0 && row < accounts_.size()) {
            accounts_.removeAt(row);
            showAccounts();
        }
    });
    connect(forgetAll, &QPushButton::clicked, this, [this] {
        accounts_.clear();
        showAccounts();
    });
    showAccounts();
    right->addWidget(accounts);
    right->addStretch();

    // A problem of the whole (the file could not be written), then the buttons.
    layout->addWidget(add(Control::SettingsNote, noteLabel(this)));
    auto* box = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    add(Control::SettingsButtons, box);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    box->button(QDialogButtonBox::Apply)->setText(QStringLiteral("应用"));
    connect(box, &QDialogButtonBox::accepted, this, &SettingsWindow::accept);
    connect(box, &QDialogButtonBox::rejected, this, &SettingsWindow::reject);
    connect(box->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &SettingsWindow::applyChanges);
    layout->addWidget(box);

    shownValues();
    // As big as its fields need, no bigger: no maximise on a window that cannot grow.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::keepNormalState(this);
    // Keys typed at once go to no field: the key field takes whatever it is given,
    // Return included, so it takes the keyboard only when clicked or tabbed to.
    box->button(QDialogButtonBox::Ok)->setDefault(true);
    box->button(QDialogButtonBox::Ok)->setFocus();
}

void SettingsWindow::setAreaMarker(MarkArea marker) {
    marker_ = std::move(marker);
    controls_.at(Control::WindAreaMarkButton)->setEnabled(bool(marker_));
}

void SettingsWindow::showWindArea() {
    auto* text = static_cast<QLabel*>(controls_.at(Control::WindAreaText));
    if (windArea_) {
        text->setText(QStringLiteral("左 %1，上 %2，宽 %3，高 %4")
                          .arg(windArea_->x())
                          .arg(windArea_->y())
                          .arg(windArea_->width())
                          .arg(windArea_->height()));
        setNote(Control::WindAreaNote, QStringLiteral("自动定位时读取这里显示的风力。"), false);
    } else {
        text->setText(QStringLiteral("未设置"));
        setNote(Control::WindAreaNote,
                QStringLiteral("框选游戏显示风力的地方，自动定位时就会一并读取风力。"), false);
    }
    controls_.at(Control::WindAreaClearButton)->setEnabled(windArea_.has_value());
}

void SettingsWindow::setNote(Control note, const QString& text, bool refused) {
    auto* label = static_cast<QLabel*>(controls_.at(note));
    label->setText(text);
    // A refused value stands out; the reason is in the text as well.
    label->setStyleSheet(refused ? QStringLiteral("color: #c00000;") : QString());
}

void SettingsWindow::showAccounts() {
    auto* list = static_cast<QListWidget*>(controls_.at(Control::AccountList));
    list->clear();
    for (const Account& account : accounts_) {
        // Items are text; a name is shown with its hidden characters escaped.
        list->addItem(QStringLiteral("%1  %2").arg(serverGroupName(account.serverNumber),
                                                   shownValue(account.userName)));
    }
    if (!accounts_.isEmpty()) {
        list->setCurrentRow(0);
    }
    controls_.at(Control::ForgetAccountButton)->setEnabled(!accounts_.isEmpty());
    controls_.at(Control::ForgetAllAccountsButton)->setEnabled(!accounts_.isEmpty());
}

std::optional<SettingsValues> SettingsWindow::shownValues() {
    SettingsValues values = applied_;
    bool sound = true;

    const Checked<QKeyCombination> key = checkScanKey(
        static_cast<QKeySequenceEdit*>(controls_.at(Control::ScanKeyEdit))->keySequence());
    if (key.value) {
        values.scanKey = *key.value;
        // What the last apply said of the key stays until the key is changed.
        if (keyRefused_ || values.scanKey != applied_.scanKey) {
            setNote(Control::ScanKeyNote, QString(), false);
        }
        keyRefused_ = false;
    } else {
        setNote(Control::ScanKeyNote, QStringLiteral("无效：") + key.reason, true);
        keyRefused_ = true;
        sound = false;
    }

    for (const AddressField& field : kAddressFields) {
        if (offer_.locks.*field.locked) {
            setNote(field.note, kGivenOnCommandLine, false);
            continue;
        }
        const QString text = static_cast<QLineEdit*>(controls_.at(field.edit))->text().trimmed();
        // What runs now stands (a test's page may be an address no user could give).
        const QString reason = text == applied_.*field.value ? QString()
                               : field.url                   ? checkStartPage(text).reason
                                                             : checkHostAndPort(text).reason;
        if (reason.isEmpty()) {
            values.*field.value = text;
            setNote(field.note, kNextStart, false);
        } else {
            setNote(field.note, QStringLiteral("无效：") + reason, true);
            sound = false;
        }
    }
    values.softwareDrawing =
        static_cast<QComboBox*>(controls_.at(Control::DrawingList))->currentIndex() == 1;
    values.accounts = accounts_;
    values.windArea = windArea_;
    if (!sound) {
        return std::nullopt;
    }
    return values;
}

bool SettingsWindow::applyChanges() {
    // A button pressed by its key (Alt+C) clicks a moment later; Return right after
    // it must not apply without it.
    for (const Control c : {Control::ClearGameDataButton, Control::ForgetAccountButton,
                            Control::ForgetAllAccountsButton, Control::WindAreaClearButton}) {
        auto* button = static_cast<QPushButton*>(controls_.at(c));
        if (button->isDown() && button->isEnabled()) {
            button->setDown(false);
            button->click();
        }
    }
    const std::optional<SettingsValues> values = shownValues();
    if (!values) {
        return false;
    }
    const SettingsApplied outcome = apply_(applied_, *values, clearGameData_);
    clearGameData_ = false;
    applied_ = *values;
    setNote(Control::ScanKeyNote, outcome.scanKeyNote, false);
    setNote(Control::SettingsNote, outcome.problem, !outcome.problem.isEmpty());
    return outcome.problem.isEmpty();
}

void SettingsWindow::accept() {
    if (applyChanges()) {
        QDialog::accept();
    }
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    // The key field would record these as the key; in the window they keep their
    // usual meaning: Escape cancels, Return is OK, Tab moves on.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        switch (key->key()) {
            case Qt::Key_Escape:
                reject();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (plain) {
                    accept();
                    return true;
                }
                break;
            case Qt::Key_Tab:
                focusNextChild();
                return true;
            case Qt::Key_Backtab:
                focusPreviousChild();
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace app
