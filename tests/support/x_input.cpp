/*
 * Acts on the X server as a separate client, so that the program under test meets input and
 * requests from outside its own process connection. Most functions open a short-lived connection,
 * do one thing and synchronise before closing it; without a display they do nothing or return an
 * empty result. Input goes through the XTest extension, requests to windows and the window manager
 * go as client messages, and window facts are read from properties and the window tree. The key
 * holder differs in keeping its connection open, because a key grab lasts no longer than the
 * client that made it.
 */
#include "support/x_input.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace testing_support {
namespace {

// unique_ptr skips the deleter for null, so a failed open needs no care here.
struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A null name means the display in the DISPLAY environment variable. Callers must check for null.
DisplayPtr open() {
    return DisplayPtr(XOpenDisplay(nullptr));
}

// A 32-bit client message about `window`, carrying `atom` and then `first` and the
// current time, sent to `target`.
void sendClientMessage(Display* d, ::Window window, ::Window target, const char* atom, long first,
                       long mask) {
    XEvent ev;
    // Zeroes the data items not set below, so the receiver does not get stack contents.
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, atom, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = first;
    ev.xclient.data.l[1] = CurrentTime;
    // The mask decides who receives it: with NoEventMask the client that created `target`,
    // otherwise the clients that selected those events on it, which for the root window's redirect
    // mask is the window manager.
    XSendEvent(d, target, False, mask, &ev);
    // Waits until the server has processed the request, not until the receiver has acted on it; a
    // test still has to wait for the effect.
    XSync(d, False);
}

// Empty when the window has no _NET_WM_NAME or has it in another type.
QString windowTitle(Display* d, ::Window w) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    // The length counts 32-bit units, so up to 4096 bytes are read. UTF-8 text has 8-bit items,
    // which makes `count` its length in bytes.
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title = QString::fromUtf8(reinterpret_cast<char*>(data), static_cast<int>(count));
        XFree(data);
    }
    return title;
}

::Window search(Display* d, ::Window w, const QString& title, int depth) {
    // The window itself is compared before its children, and the search goes depth first. The
    // server lists children from the bottom of the stack up, so among siblings with equal titles
    // the lowest is found.
    if (windowTitle(d, w) == title) {
        return w;
    }
    if (depth == 0) {
        return 0;
    }
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    ::Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i) {
            found = search(d, children[i], title, depth - 1);
        }
        // The list belongs to Xlib's allocator and is freed whether or not a match ended the loop
        // early.
        if (children) {
            XFree(children);
        }
    }
    return found;
}

// `found` is separate from the value because 0 can be a real value: without it a missing property
// would look like one holding 0.
long cardinalProperty(Display* d, ::Window w, const char* name, bool* found) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = 0;
    *found = false;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32 && count == 1) {
            value = *reinterpret_cast<long*>(data);  // Xlib hands 32-bit items as long
            *found = true;
        }
        XFree(data);
    }
    return value;
}

// Collects mapped windows of the process; a window manager's frames carry no
// _NET_WM_PID, so their client children are looked at too.
void collectOfProcess(Display* d, ::Window w, long pid, int depth, QList<unsigned long>* out) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) {
        return;
    }
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        // A window that is not viewable is skipped with everything below it, since its children
        // cannot be viewable either. This leaves out minimised windows that are unmapped.
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) {
            continue;
        }
        bool found = false;
        // The call fills `found` before && reads it. A matching window is not descended into, so
        // its own child windows are not listed separately.
        if (cardinalProperty(d, children[i], "_NET_WM_PID", &found) == pid && found) {
            out->append(children[i]);
        } else if (depth > 1) {
            collectOfProcess(d, children[i], pid, depth - 1, out);
        }
    }
    if (children) {
        XFree(children);
    }
}

// X errors (a window gone meanwhile) must not end the test process.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Moves the pointer to Qt's logical (x, y). Qt's pixels are the server's divided
// by the scale factor; the test screens have one screen, at the origin.
void movePointer(Display* d, QPointF p) {
    // At a ratio of 2, logical (10.5, 20) becomes server pixel (21, 40). Without an application or
    // screen the coordinates pass unscaled.
    const qreal ratio =
        qGuiApp && qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
    XTestFakeMotionEvent(d, -1, qRound(p.x() * ratio), qRound(p.y() * ratio), CurrentTime);
}

}  // namespace

// The server handles one connection's requests in order, so the pointer has arrived before the
// press. Buttons are numbered as in X: 1 left, 2 middle, 3 right.
void xClick(int x, int y, int button) {
    DisplayPtr d = open();
    if (!d) {
        return;
    }
    movePointer(d.get(), QPointF(x, y));
    XTestFakeButtonEvent(d.get(), static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(d.get(), static_cast<unsigned>(button), False, CurrentTime);
    XSync(d.get(), False);
}

void xDrag(QPoint from, QPoint to) {
    DisplayPtr d = open();
    if (!d) {
        return;
    }
    movePointer(d.get(), from);
    XTestFakeButtonEvent(d.get(), 1, True, CurrentTime);
    // Through the points between, as a hand moves.
    for (int step = 1; step <= 4; ++step) {
        // From (0, 0) to (40, 20) this visits (10, 5), (20, 10), (30, 15) and (40, 20), so the
        // pointer is on the end point before the release.
        movePointer(d.get(), QPointF(from) + QPointF(to - from) * step / 4.0);
    }
    XTestFakeButtonEvent(d.get(), 1, False, CurrentTime);
    XSync(d.get(), False);
}

void xKey(const char* keysym) {
    xChord({keysym});
}

// Presses the keys in the order given and releases them in reverse, so modifiers listed first
// enclose the rest: {"Control_L", "c"} gives Control down, c down, c up, Control up.
void xChord(std::initializer_list<const char*> keysyms) {
    DisplayPtr d = open();
    if (!d) {
        return;
    }
    std::vector<KeyCode> codes;
    for (const char* keysym : keysyms) {
        codes.push_back(XKeysymToKeycode(d.get(), XStringToKeysym(keysym)));
        XTestFakeKeyEvent(d.get(), codes.back(), True, CurrentTime);
    }
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
        XTestFakeKeyEvent(d.get(), *it, False, CurrentTime);
    }
    XSync(d.get(), False);
}

// Uses each character as its own keysym name, which holds for letters and digits. No modifier is
// added.
void xType(const char* text) {
    for (const char* c = text; *c; ++c) {
        const char keysym[2] = {*c, 0};
        xKey(keysym);
    }
}

unsigned long xFindWindow(const QString& title) {
    DisplayPtr d = open();
    if (!d) {
        return 0;
    }
    // Depth 3 compares the root and three levels below it, which reaches clients that a window
    // manager has put inside frames.
    return search(d.get(), DefaultRootWindow(d.get()), title, 3);
}

void xCloseWindow(unsigned long window) {
    DisplayPtr d = open();
    if (!d) {
        return;
    }
    // Asks the window to close as a title bar's button would, leaving the decision to its program;
    // the connection is not killed.
    sendClientMessage(d.get(), window, window, "WM_PROTOCOLS",
                      static_cast<long>(XInternAtom(d.get(), "WM_DELETE_WINDOW", False)),
                      NoEventMask);
}

QRect xWindowGeometry(unsigned long window) {
    DisplayPtr d = open();
    if (!d || window == 0) {
        return {};
    }
    // The handler is shared by the whole process, Qt's connection included, so the previous one is
    // put back as soon as the work is done.
    auto* previous = XSetErrorHandler(ignoreErrors);
    QRect r;
    XWindowAttributes a;
    ::Window child = 0;
    int x = 0, y = 0;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // own corner is translated to the root. The result is in server pixels, not Qt's logical ones,
    // and excludes the frame.
    if (XGetWindowAttributes(d.get(), window, &a) &&
        XTranslateCoordinates(d.get(), window, DefaultRootWindow(d.get()), 0, 0, &x, &y, &child)) {
        r = QRect(x, y, a.width, a.height);
    }
    // Brings in any outstanding error while the ignoring handler is still installed.
    XSync(d.get(), False);
    XSetErrorHandler(previous);
    return r;
}

// Gives the names in the property's order, and an empty list when the property is missing or does
// not hold atoms.
QStringList xAtomNames(unsigned long window, const char* name) {
    QStringList names;
    DisplayPtr d = open();
    if (!d) {
        return names;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d.get(), window, XInternAtom(d.get(), name, False), 0, 1024, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);  // 32-bit items as long
            for (unsigned long i = 0; i < count; ++i) {
                if (char* atomName = XGetAtomName(d.get(), atoms[i])) {
                    names << QString::fromLatin1(atomName);
                    XFree(atomName);
                }
            }
        }
        XFree(data);
    }
    return names;
}

QList<unsigned long> xMappedWindowsOfProcess(qint64 pid) {
    QList<unsigned long> out;
    DisplayPtr d = open();
    if (!d) {
        return out;
    }
    auto* previous = XSetErrorHandler(ignoreErrors);
    // Depth 2 covers the root's children and, inside those that do not match, one further level
    // for framed clients.
    collectOfProcess(d.get(), DefaultRootWindow(d.get()), static_cast<long>(pid), 2, &out);
    XSync(d.get(), False);
    XSetErrorHandler(previous);
    return out;
}

void xMinimise(unsigned long window) {
    DisplayPtr d = open();
    if (!d) {
        return;
    }
    // This sends a request to the window manager, so it takes effect when one is running and acts
    // on it.
    XIconifyWindow(d.get(), window, DefaultScreen(d.get()));
    XSync(d.get(), False);
}

void xActivate(unsigned long window) {
    DisplayPtr d = open();
    if (!d) {
        return;
    }
    // 2: the request comes from a pager or taskbar.
    sendClientMessage(d.get(), window, DefaultRootWindow(d.get()), "_NET_ACTIVE_WINDOW", 2,
                      SubstructureRedirectMask | SubstructureNotifyMask);
}

}  // namespace testing_support

namespace testing_support {
namespace {

// An error handler receives no user data, so the outcome has to travel through a variable outside
// it.
bool grabRefused = false;

int noteRefusal(Display*, XErrorEvent* e) {
    // BadAccess is the server's answer when another client already holds the same key combination.
    if (e->error_code == BadAccess) {
        grabRefused = true;
    }
    return 0;
}

}  // namespace

// Lives as long as the holder: to the server it is a different client from the program, which is
// why the program's own grab of the key is refused.
struct XKeyHeldElsewhere::Connection {
    DisplayPtr display;
    KeyCode code = 0;
};

XKeyHeldElsewhere::XKeyHeldElsewhere(const char* keysym)
    : connection_(std::make_unique<Connection>()) {
    connection_->display = open();
    Display* d = connection_->display.get();
    if (!d) {
        return;
    }
    connection_->code = XKeysymToKeycode(d, XStringToKeysym(keysym));
    // Code 0 means the keyboard has no such key. It is also X's AnyKey, so passing it on would
    // grab the whole keyboard.
    if (connection_->code == 0) {
        return;
    }
    // Delivers earlier errors before the flag is cleared, so they cannot be taken for a refusal of
    // this grab.
    XSync(d, False);
    grabRefused = false;
    auto* previous = XSetErrorHandler(noteRefusal);
    // Modifiers 0 claims the key pressed alone; combinations such as Control with it stay free for
    // others.
    XGrabKey(d, connection_->code, 0, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
    // XGrabKey returns no result and a refusal arrives later as an error, so the flag is
    // meaningful after this round trip and not before.
    XSync(d, False);
    XSetErrorHandler(previous);
    held_ = !grabRefused;
}

XKeyHeldElsewhere::~XKeyHeldElsewhere() {
    if (Display* d = connection_->display.get(); d && held_) {
        XUngrabKey(d, connection_->code, 0, DefaultRootWindow(d));
        // Ensures the key is free once the destructor returns, so a following grab can succeed at
        // once. The connection closes afterwards with its owner.
        XSync(d, False);
    }
}

}  // namespace testing_support
