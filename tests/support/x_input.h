#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

// Real input through the X server (XTest) and polite window closing, for GUI tests
// that must go through the window system the way a user does: modality, global
// hot keys and focus are only honoured for input that comes from the server.
namespace testing_support {

// Moves the pointer to the screen position and clicks the button (1 left, 3 right).
// The position is in Qt's pixels (as mapToGlobal gives it); at a scale factor
// other than 1 it is turned into the X server's pixels.
void xClick(int x, int y, int button = 1);
// Presses and releases the key named by its keysym name, e.g. "F3", "space", "Right".
void xKey(const char* keysym);
// Presses the left button at `from`, moves to `to` and lets go there (Qt's
// logical pixels).
void xDrag(QPoint from, QPoint to);
// Presses the keys in order and releases them in reverse, e.g. {"Shift_L", "F3"}.
void xChord(std::initializer_list<const char*> keysyms);
// Types lower-case letters and digits, one key press each.
void xType(const char* text);
// Finds a top-level window by its exact title (UTF-8); 0 when none.
unsigned long xFindWindow(const QString& title);
// Asks the window to close as its close button does (WM_DELETE_WINDOW).
void xCloseWindow(unsigned long window);
// The window's inside (without any frame) in screen coordinates; a null rectangle
// when the window does not exist.
QRect xWindowGeometry(unsigned long window);
// The names of the atoms in the window's property `name` (an ATOM list such as
// _NET_WM_ALLOWED_ACTIONS); empty when it has none.
QStringList xAtomNames(unsigned long window, const char* name);
// Mapped top-level windows whose _NET_WM_PID is `pid`, in stacking order.
QList<unsigned long> xMappedWindowsOfProcess(qint64 pid);
// Asks the window manager to minimise the window, as a taskbar or the title
// bar's button does (ICCCM WM_CHANGE_STATE to IconicState).
void xMinimise(unsigned long window);
// Asks the window manager to restore, raise and focus the window, as a click on
// its taskbar entry does (_NET_ACTIVE_WINDOW from a pager).
void xActivate(unsigned long window);

// A second X client that grabs the key (without modifiers) on the root window, as
// another program with that global key does, for as long as the object lives.
class XKeyHeldElsewhere {
public:
    explicit XKeyHeldElsewhere(const char* keysym);
    ~XKeyHeldElsewhere();
    // The server granted the grab.
    bool held() const { return held_; }

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    bool held_ = false;
};

}  // namespace testing_support
