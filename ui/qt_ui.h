#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <map>

#include "ui/ui.h"

class QCompleter;
class QLineEdit;
class QWidget;

namespace ui {

class Canvas;

// A tool tip that shows `text` exactly as it stands, whatever markup it holds.
QString literalToolTip(const QString& text);

// The widget of each control of a window, as the window built them.
using ControlWidgets = std::map<Control, QWidget*>;

// The window interface over real Qt widgets. The windows hand over their
// controls' widgets by role. Besides the operations of Ui it turns widget signals
// into control events, so that the program wires handlers to controls by role.
class QtUi : public QObject, public Ui {
    Q_OBJECT
public:
    // Operations on the overlay are ignored (reads give empty values) until it is
    // attached.
    QtUi(QWidget* mainWindow, const ControlWidgets& controls, QObject* parent = nullptr);
    void attachOverlay(QWidget* overlay, const ControlWidgets& controls);

    // The edit box gives up the keys it was typed into once the typing ends: on
    // Return or Tab (which moves nowhere else), when its window goes inactive, or
    // `pause` after the last typed key while it still has them; typingEnded
    // reports it. A box that is not typed into keeps the focus as usual.
    void watchTyping(Control box, std::chrono::milliseconds pause);

    QWidget* widget(Control c) const;
    QWidget* window(Window w) const;

    QString text(Control c) const override;
    void setText(Control c, const QString& text) override;
    bool isChecked(Control c) const override;
    void setChecked(Control c, bool checked) override;
    int currentIndex(Control list) const override;
    void setCurrentIndex(Control list, int index) override;
    int itemValue(Control list, int index) const override;
    int sliderPosition(Control slider) const override;
    void setEnabled(Control c, bool enabled, const QString& toolTip) override;
    void setSuggestions(Control box, const QStringList& items) override;
    QString chosenSuggestion(Control box) const override;
    void setFocus(Control c) override;
    void showSavedPage(Control view, const QByteArray& html, const QUrl& origin,
                       const QString& savedPath) override;
    void setCaption(Window w, const QString& text) override;
    QRect frame(Window w) const override;
    void setLeft(Window w, int left) override;
    void setTop(Window w, int top) override;
    void setWidth(Window w, int width) override;
    bool isVisible(Window w) const override;
    void setVisible(Window w, bool visible) override;
    void clearCanvas() override;
    void drawPicture(const QByteArray& gif, int x, int y) override;
    void pumpEvents() override;
    void clearCanvasAfter(int ms) override;
    void messageBox(const QString& text) override;
    void showNote(Control near, const QString& text) override;

signals:
    void clicked(ui::Control c);              // buttons and radio buttons
    void contentChanged(ui::Control c);       // edit boxes: user edits and program writes
    void returnPressed(ui::Control c);        // Enter typed into an edit box
    void typingEnded(ui::Control c);          // a watched edit box: see watchTyping
    void sliderChanged(ui::Control c);        // every scroll notification but the end
    void itemSelected(ui::Control c);         // a list item chosen by the user
    void suggestionPicked(ui::Control c);     // an edit box's suggestion picked
    void suggestionForgotten(ui::Control c);  // Delete on one in the list
    void canvasPressed(Qt::MouseButton button, int x, int y);

private:
    void adopt(const ControlWidgets& controls);
    void hook(Control c, QWidget* w);
    QCompleter* suggestionList(Control c, QLineEdit* edit);

    QPointer<QWidget> main_;
    QPointer<QWidget> overlay_;
    QPointer<Canvas> canvas_;
    QTimer* canvasClear_ = nullptr;  // clearCanvasAfter's
    std::map<Control, QPointer<QWidget>> widgets_;
    std::map<Control, QPointer<QCompleter>> suggestions_;
    std::map<Control, QString> chosen_;
};

}  // namespace ui
