#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "ui/shot_list.h"

// The window operations that every handler uses. Handlers never touch widgets:
// they read and write windows and controls through this interface, so that tests
// can pass a recording double and the real program passes the Qt implementation.
namespace ui {

// Every control of the program's windows, by the role it plays. Each widget's
// object name is the control's design name; ui.cpp holds the one table that
// pairs the two.
enum class Control {
    // MainWindow: login row and tool buttons
    ServerGroupCaption,
    ServerGroupList,
    UserNameCaption,
    UserNameBox,
    PasswordCaption,
    PasswordBox,
    LoginButton,
    RememberPassword,  // check box: keep this account's password in the keyring
    MarkingModeGroup,
    PositionMode,         // marks the player (left press) and the target (right)
    FrameWidthMode,       // marks the minimap frame's left and right edge
    FrameWidthLabel,      // the frame width, or the scan's progress and outcome
    OverlayToggleButton,  // hides and shows the overlay
    HelpButton,
    // MainWindow: aiming panel (captions, results, attack buttons, wind)
    AimingPanel,
    HighThrowCaption,
    HighThrowAngleLabel,
    HighThrowAttack,
    HighThrowSeparator,
    HalfThrowCaption,
    HalfThrowAngleLabel,
    HalfThrowAttack,
    HalfThrowSeparator,
    SmallThrowCaption,
    SmallThrowAngleLabel,
    SmallThrowAttack,
    SmallThrowSeparator,
// clang-format off
    // The fixed-angle shots, from their one list: Power<angle>Caption, ...Label,
    // ...Attack.
#define MORVATH_SHOT_ROLES(angle, ...) \
    Power##angle##Caption, Power##angle##Label, Power##angle##Attack,
    MORVATH_FIXED_ANGLE_SHOTS(MORVATH_SHOT_ROLES)
#undef MORVATH_SHOT_ROLES
    // clang-format on
    LowAnglesSeparator,
    HighAnglesSeparator,
    WindCaption,
    WindSlider,
    WindBox,  // the wind as written: a head wind is its text with a leading "-"
    TailWind,
    HeadWind,
    // MainWindow: game view
    GameView,
    // OverlayWindow
    OverlayCanvas,
    // HelpWindow
    HelpText,
    HelpOkButton,
    HelpSettingsButton,  // closes the help and opens the settings
    // SettingsWindow: each field with the note beside it (why its value is refused,
    // or when it takes effect)
    ScanKeyEdit,
    ScanKeyNote,
    WindAreaText,        // where the scan reads the wind, or that it reads none
    WindAreaMarkButton,  // marks it on a picture of the game view
    WindAreaClearButton,
    WindAreaNote,
    StartPageEdit,
    StartPageNote,
    AccountHostEdit,
    AccountHostNote,
    PortalHostEdit,
    PortalHostNote,
    DrawingList,
    DrawingNote,
    ClearGameDataButton,
    GameDataNote,
    AccountList,  // the remembered accounts, by server group and user name
    ForgetAccountButton,
    ForgetAllAccountsButton,
    AccountsNote,
    SettingsNote,     // a problem of the whole: the settings file could not be written
    SettingsButtons,  // OK, Cancel and Apply
};

enum class Window { MainWindow, OverlayWindow, HelpWindow, SettingsWindow };

// The window a control belongs to.
Window windowOf(Control c);
// The role as written in code ("HighThrowAttack"), for logs and messages.
QString roleName(Control c);
// Design name of a control: its widget's object name (unique within its window).
QString controlName(Control c);
// All controls, in declaration order.
const Control* allControls(int* count);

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

    // Check boxes and buttons: whether they take input; `toolTip` says why not (or
    // what they do), empty for none.
    virtual void setEnabled(Control c, bool enabled, const QString& toolTip) = 0;

    // Edit boxes: the items offered in a list below the box (Down opens it; picking
    // one writes it into the box, Delete in the list asks to forget the highlighted
    // one). An empty list offers nothing. chosenSuggestion is the item last picked
    // or asked to be forgotten.
    virtual void setSuggestions(Control box, const QStringList& items) = 0;
    virtual QString chosenSuggestion(Control box) const = 0;

    virtual void setFocus(Control c) = 0;
    // Key presses then reach the game page.
    void focusGameView() { setFocus(Control::GameView); }

    // Web view: shows a page that was saved at `savedPath` and holds `html`, as a page
    // from `origin` (the address it was fetched from). Starts loading and returns. The
    // page is untrusted: it cannot reach local files.
    virtual void showSavedPage(Control view, const QByteArray& html, const QUrl& origin,
                               const QString& savedPath) = 0;

    // Windows: caption, outer rectangle in screen coordinates, visibility. The
    // overlay is a layer of the main window that stays docked on it by itself:
    // writes of its left and top are ignored, and a new width keeps its right edge.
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
    // Clears the canvas `ms` from now, unless it is cleared or drawn on before;
    // nothing waits for it.
    virtual void clearCanvasAfter(int ms) = 0;
    // One OK button, title "信息："; nothing takes input until it is closed.
    virtual void messageBox(const QString& text) = 0;
    // A short note beside the control that goes away by itself; nothing waits for
    // it and input goes on as before.
    virtual void showNote(Control near, const QString& text) = 0;
};

}  // namespace ui
