#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QUrl>

// The window operations that every handler uses. Handlers never touch widgets:
// they read and write windows and controls through this interface, so that tests
// can pass a recording double and the real program passes the Qt implementation.
namespace platform {

// Every control a handler reaches, by its design name (which is also the widget's
// object name). moc cannot read non-ASCII identifiers, so it only sees the name.
#ifdef Q_MOC_RUN
enum class Control;
#else
enum class Control {
    // MainWindow: login row and tool buttons
    标签1,
    组合框2,
    标签8,
    编辑框1,
    标签9,
    编辑框2,
    按钮1,
    分组框2,
    单选框2,
    单选框1,
    框距,
    按钮2,
    按钮3,
    // MainWindow: aiming panel
    分组框1,
    标签23,
    标签高,
    按钮4,
    标签17,
    标签2,
    标签半,
    按钮5,
    标签12,
    标签3,
    标签小,
    按钮6,
    标签13,
    标签6,
    标签30,
    标签5,
    标签45,
    标签4,
    标签50,
    按钮8,
    按钮7,
    标签14,
    标签7,
    标签60,
    标签10,
    标签65,
    按钮11,
    按钮10,
    标签15,
    标签11,
    滑块条1,
    风力框,
    顺选,
    逆选,
    按钮9,
    // MainWindow: game view
    超文本浏览框1,
    // OverlayWindow
    画板1,
};
#endif

// Design name of a control (its widget's object name), and the reverse; the
// reverse returns false for a name that is no control.
QString controlName(Control c);
bool controlFromName(const QString& name, Control* out);
// All controls, in declaration order.
const Control* allControls(int* count);

enum class Window { MainWindow, OverlayWindow };

class Ui {
public:
    virtual ~Ui() = default;

    // Caption of a label, button or group box; content of an edit box. Writing an
    // edit box's content runs its content-changed handler once before returning,
    // even when the text does not change.
    virtual QString text(Control c) const = 0;
    virtual void setText(Control c, const QString& text) = 0;

    // Radio buttons. A write changes that button only.
    virtual bool isChecked(Control c) const = 0;
    virtual void setChecked(Control c, bool checked) = 0;

    // Lists: the selected index (-1 for none; a write raises no event) and the
    // integer stored with an item (-1 outside the list).
    virtual int currentIndex(Control list) const = 0;
    virtual void setCurrentIndex(Control list, int index) = 0;
    virtual int itemValue(Control list, int index) const = 0;

    // Sliders: the current position.
    virtual int sliderPosition(Control slider) const = 0;

    virtual void setFocus(Control c) = 0;
    // Key presses then reach the game page.
    void focusGameView() { setFocus(Control::超文本浏览框1); }

    // Web view: shows a page that was saved at `savedPath` and holds `html`, as a page
    // from `origin` (the address it was fetched from). Starts loading and returns. The
    // page is untrusted: it cannot reach local files.
    virtual void showSavedPage(Control view, const QByteArray& html, const QUrl& origin,
                               const QString& savedPath) = 0;

    // Windows: caption, outer rectangle in screen coordinates, visibility. Moving
    // MainWindow runs its position-changed handler before the write returns.
    virtual void setCaption(Window w, const QString& text) = 0;
    virtual QRect frame(Window w) const = 0;
    virtual void setLeft(Window w, int left) = 0;
    virtual void setTop(Window w, int top) = 0;
    virtual void setWidth(Window w, int width) = 0;
    virtual bool isVisible(Window w) const = 0;
    virtual void setVisible(Window w, bool visible) = 0;

    // The overlay canvas keeps a retained image. clear paints it white; draw puts a
    // picture (GIF bytes) opaque at natural size with its top-left corner at x, y,
    // clipped to the canvas.
    virtual void clearCanvas() = 0;
    virtual void drawPicture(const QByteArray& gif, int x, int y) = 0;

    // Handles every pending window event, then returns (a quit request is left for
    // the main loop).
    virtual void pumpEvents() = 0;
    // Waits without handling events; what has been drawn is on screen first.
    virtual void pause(int ms) = 0;
    // One OK button, title "信息："; nothing takes input until it is closed.
    virtual void messageBox(const QString& text) = 0;
    // A short note beside the control that goes away by itself; nothing waits for
    // it and input goes on as before.
    virtual void showNote(Control near, const QString& text) = 0;
};

}  // namespace platform
