#include "ui/qt_ui.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QStringListModel>
#include <QToolTip>
#include <QWebEngineView>

#include <functional>

#include "net/untrusted_page.h"
#include "ui/canvas.h"
#include "ui/outer_size.h"

namespace ui {
namespace {

// Calls `onKey` for each key press on the watched object; true from it ends the
// press there.
class KeyPressWatch : public QObject {
public:
    KeyPressWatch(QObject* watched, std::function<bool(QKeyEvent*)> onKey)
        : QObject(watched), onKey_(std::move(onKey)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && onKey_(static_cast<QKeyEvent*>(event))) {
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QKeyEvent*)> onKey_;
};

// Reports the end of typing into an edit box (see QtUi::watchTyping).
class TypingWatch : public QObject {
public:
    TypingWatch(QLineEdit* edit, std::chrono::milliseconds pause, std::function<void()> ended)
        : QObject(edit), edit_(edit), ended_(std::move(ended)) {
        pause_.setSingleShot(true);
        pause_.setInterval(pause);
        connect(&pause_, &QTimer::timeout, this, [this] {
            if (edit_->hasFocus()) {
                ended_();
            }
        });
        connect(edit, &QLineEdit::textEdited, &pause_, qOverload<>(&QTimer::start));
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            pause_.stop();
            ended_();
        });
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                pause_.stop();
                ended_();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            pause_.stop();
            // The window goes inactive with the box focused: it would have the keys
            // again when the window comes back. Moved elsewhere in the window, the
            // focus stays where the player put it.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
                ended_();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* edit_;
    std::function<void()> ended_;
    QTimer pause_;
};

}  // namespace

QtUi::QtUi(QWidget* mainWindow, const ControlWidgets& controls, QObject* parent)
    : QObject(parent), main_(mainWindow) {
    adopt(controls);
}

void QtUi::attachOverlay(QWidget* overlay, const ControlWidgets& controls) {
    overlay_ = overlay;
    adopt(controls);
}

void QtUi::adopt(const ControlWidgets& controls) {
    for (const auto& [c, w] : controls) {
        if (w && !widgets_.count(c)) {
            widgets_[c] = w;
            hook(c, w);
        }
    }
}

void QtUi::hook(Control c, QWidget* w) {
    if (auto* canvas = qobject_cast<Canvas*>(w)) {
        canvas_ = canvas;
        connect(canvas, &Canvas::leftPressed, this,
                [this](int x, int y) { emit canvasPressed(Qt::LeftButton, x, y); });
        connect(canvas, &Canvas::rightPressed, this,
                [this](int x, int y) { emit canvasPressed(Qt::RightButton, x, y); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // textEdited covers typing and pasting but not program writes, which
        // setText reports itself: so every change is reported exactly once.
        connect(edit, &QLineEdit::textEdited, this, [this, c] { emit contentChanged(c); });
        connect(edit, &QLineEdit::returnPressed, this, [this, c] { emit returnPressed(c); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        connect(button, &QAbstractButton::clicked, this, [this, c] { emit clicked(c); });
    } else if (auto* slider = qobject_cast<QSlider*>(w)) {
        // Every step, page and drag movement, plus the release of the thumb (even
        // without a change), like a track bar's scroll notifications.
        connect(slider, &QSlider::actionTriggered, this, [this, c] { emit sliderChanged(c); });
        connect(slider, &QSlider::sliderReleased, this, [this, c] { emit sliderChanged(c); });
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
        connect(list, &QComboBox::activated, this, [this, c] { emit itemSelected(c); });
    }
}

void QtUi::watchTyping(Control c, std::chrono::milliseconds pause) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget(c))) {
        new TypingWatch(edit, pause, [this, c] { emit typingEnded(c); });
    }
}

QWidget* QtUi::widget(Control c) const {
    const auto it = widgets_.find(c);
    return it == widgets_.end() ? nullptr : it->second.data();
}

QWidget* QtUi::window(Window w) const {
    switch (w) {
        case Window::MainWindow:
            return main_.data();
        case Window::OverlayWindow:
            return overlay_.data();
        case Window::HelpWindow:
        case Window::SettingsWindow:
            break;  // opened and closed by the program itself
    }
    return nullptr;
}

QString QtUi::text(Control c) const {
    QWidget* w = widget(c);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        return edit->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text();
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        return box->title();
    }
    if (auto* list = qobject_cast<QComboBox*>(w)) {
        return list->currentText();
    }
    return {};
}

QString literalToolTip(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    // Qt takes a tool tip that looks like markup as markup (and would load what an
    // <img> names); escaped inside a paragraph of its own, it shows as typed.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

void QtUi::setText(Control c, const QString& text) {
    QWidget* w = widget(c);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
        // Labels have fixed sizes: a text cut off at the edge (e.g. the frame width label naming a
        // missing mark) shows whole when the pointer rests on it.
        const bool cut =
            label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width();
        label->setToolTip(cut ? literalToolTip(text) : QString());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        {
            const QSignalBlocker quiet(edit);
            edit->setText(text);
        }
        emit contentChanged(c);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        box->setTitle(text);
    }
}

bool QtUi::isChecked(Control c) const {
    auto* button = qobject_cast<QAbstractButton*>(widget(c));
    return button && button->isChecked();
}

void QtUi::setChecked(Control c, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(widget(c));
    if (!button) {
        return;
    }
    // A write changes that button only: Qt would otherwise refuse to uncheck the
    // one checked button of a group, or uncheck its siblings when checking it.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

int QtUi::currentIndex(Control c) const {
    if (auto* list = qobject_cast<QComboBox*>(widget(c))) {
        return list->currentIndex();
    }
    return sliderPosition(c);
}

void QtUi::setCurrentIndex(Control c, int index) {
    if (auto* list = qobject_cast<QComboBox*>(widget(c))) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(index);
    }
}

int QtUi::itemValue(Control c, int index) const {
    auto* list = qobject_cast<QComboBox*>(widget(c));
    if (!list || index < 0 || index >= list->count()) {
        return -1;
    }
    return list->itemData(index).toInt();
}

int QtUi::sliderPosition(Control c) const {
    auto* slider = qobject_cast<QSlider*>(widget(c));
    // sliderPosition, not value: during a slider action the new position is set
    // before the value follows.
    return slider ? slider->sliderPosition() : 0;
}

void QtUi::setEnabled(Control c, bool enabled, const QString& toolTip) {
    if (QWidget* w = widget(c)) {
        w->setEnabled(enabled);
        w->setToolTip(literalToolTip(toolTip));
    }
}

QCompleter* QtUi::suggestionList(Control c, QLineEdit* edit) {
    if (QCompleter* existing = suggestions_[c]) {
        return existing;
    }
    auto* list = new QCompleter(new QStringListModel(edit), edit);
    suggestions_[c] = list;
    // The whole list each time, with what the box holds highlighted: there are few
    // items, and a name typed differently should not hide them.
    list->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    list->setCaseSensitivity(Qt::CaseSensitive);
    // Attached to the box without being its completer: typing opens nothing, only
    // Down does (a list popping up while typing would eat the next click).
    list->setWidget(edit);
    connect(list, qOverload<const QString&>(&QCompleter::activated), this,
            [this, c, edit](const QString& item) {
                chosen_[c] = item;
                {
                    const QSignalBlocker quiet(edit);
                    edit->setText(item);
                }
                emit suggestionPicked(c);
            });
    // Down opens the list while it is closed (the box keeps the focus).
    new KeyPressWatch(edit, [list](QKeyEvent* key) {
        if (key->key() != Qt::Key_Down || list->popup()->isVisible() ||
            list->model()->rowCount() == 0) {
            return false;
        }
        list->setCompletionPrefix(QString());
        list->complete();
        return true;
    });
    // Delete in the open list forgets the highlighted item. Installed after the
    // completer's own filter, so it sees the key first.
    QAbstractItemView* popup = list->popup();
    popup->setToolTip(QStringLiteral("按 Delete 键忘记选中的账号及其密码"));
    new KeyPressWatch(popup, [this, c, list, popup](QKeyEvent* key) {
        if (key->key() != Qt::Key_Delete || !popup->currentIndex().isValid()) {
            return false;
        }
        chosen_[c] = popup->currentIndex().data().toString();
        auto* model = static_cast<QStringListModel*>(list->model());
        model->removeRows(popup->currentIndex().row(), 1);
        if (model->rowCount() == 0) {
            popup->hide();
        }
        emit suggestionForgotten(c);
        return true;
    });
    return list;
}

void QtUi::setSuggestions(Control c, const QStringList& items) {
    auto* edit = qobject_cast<QLineEdit*>(widget(c));
    if (!edit) {
        return;
    }
    QCompleter* list = suggestionList(c, edit);
    auto* model = static_cast<QStringListModel*>(list->model());
    if (model->stringList() != items) {
        model->setStringList(items);
    }
    if (items.isEmpty()) {
        list->popup()->hide();
    }
}

QString QtUi::chosenSuggestion(Control c) const {
    const auto it = chosen_.find(c);
    return it == chosen_.end() ? QString() : it->second;
}

void QtUi::setFocus(Control c) {
    if (QWidget* w = widget(c)) {
        w->setFocus(Qt::OtherFocusReason);
    }
}

void QtUi::showSavedPage(Control c, const QByteArray& html, const QUrl& origin,
                         const QString& savedPath) {
    auto* view = qobject_cast<QWebEngineView*>(widget(c));
    // Only a page that enforces the untrusted-content rules may show it.
    if (auto* page = net::untrustedPageOf(view)) {
        page->showSavedPage(html, origin, savedPath);
    }
}

void QtUi::setCaption(Window w, const QString& text) {
    if (QWidget* win = window(w)) {
        win->setWindowTitle(text);
    }
}

QRect QtUi::frame(Window w) const {
    QWidget* win = window(w);
    if (!win) {
        return {};
    }
    // A layer (the overlay) has no frame: its own rectangle, on the screen.
    return win->isWindow() ? win->frameGeometry()
                           : QRect(win->mapToGlobal(QPoint(0, 0)), win->size());
}

void QtUi::setLeft(Window w, int left) {
    // A layer's place is kept by its window.
    if (QWidget* win = window(w); win && win->isWindow()) {
        win->move(left, win->pos().y());
    }
}

void QtUi::setTop(Window w, int top) {
    if (QWidget* win = window(w); win && win->isWindow()) {
        win->move(win->pos().x(), top);
    }
}

namespace {

// Changes the outer width and keeps the top-left corner; a fixed-size window stays
// fixed at the new size.
void setOuterWidth(QWidget* win, int width) {
    QSize outer = win->frameGeometry().size();
    outer.setWidth(width);
    if (win->minimumSize() == win->maximumSize()) {
        fixOuterSize(win, outer);
    } else {
        win->resize(outer - (win->frameGeometry().size() - win->size()));
    }
}

}  // namespace

void QtUi::setWidth(Window w, int width) {
    QWidget* win = window(w);
    if (!win) {
        return;
    }
    if (win->isWindow()) {
        setOuterWidth(win, width);
    } else {
        // A layer is docked at its right edge: it stays there, as docking would
        // put it. Set at once, also while hidden, so the new place is current.
        win->setGeometry(win->x() + win->width() - width, win->y(), width, win->height());
    }
}

bool QtUi::isVisible(Window w) const {
    QWidget* win = window(w);
    if (!win) {
        return false;
    }
    // A layer counts as shown when it is, even while its window is minimised.
    return win->isWindow() ? win->isVisible() : win->isVisibleTo(win->parentWidget());
}

void QtUi::setVisible(Window w, bool visible) {
    if (QWidget* win = window(w)) {
        win->setVisible(visible);
    }
}

void QtUi::clearCanvas() {
    // What was drawn after a delayed clear was asked for stays.
    if (canvasClear_) {
        canvasClear_->stop();
    }
    if (canvas_) {
        canvas_->clear();
    }
}

void QtUi::drawPicture(const QByteArray& gif, int x, int y) {
    if (canvasClear_) {
        canvasClear_->stop();
    }
    if (canvas_) {
        canvas_->drawPicture(gif, x, y);
    }
}

void QtUi::pumpEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtUi::clearCanvasAfter(int ms) {
    if (!canvasClear_) {
        canvasClear_ = new QTimer(this);
        canvasClear_->setSingleShot(true);
        connect(canvasClear_, &QTimer::timeout, this, &QtUi::clearCanvas);
    }
    canvasClear_->start(std::max(ms, 0));
}

void QtUi::messageBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), text, QMessageBox::Ok);
    // A server's answer or a name is text, never markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void QtUi::showNote(Control near, const QString& text) {
    QWidget* w = widget(near);
    if (!w) {
        return;
    }
    // A tool tip just below the control: no window to close, no focus taken.
    constexpr int kNoteMs = 5000;
    QToolTip::showText(w->mapToGlobal(QPoint(0, w->height())), literalToolTip(text), w, QRect(),
                       kNoteMs);
}

}  // namespace ui
