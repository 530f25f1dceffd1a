#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/hotkey.h"
#include "support/wait.h"
#include "support/x_input.h"

#include <xcb/xcb.h>

namespace {

constexpr std::uint32_t kKeyF3 = 0xffc0;

using testing_support::xKey;

// Handles events for up to ms, or until the count reaches want.
void waitFor(const int& count, int want, int ms) {
    testing_support::waitFor([&] { return count >= want; }, ms);
}

// A condition that holds once every X event the server sent the program before
// this call has been handled, and the calls they queued have run: a marker
// message the program sends itself comes after them on its connection. For
// checks that nothing came of some input (xKey syncs before it returns).
std::function<bool()> xEventsHandled() {
    struct Marker : QAbstractNativeEventFilter {
        xcb_window_t window = 0;
        std::uint32_t sent = 0;
        std::uint32_t seen = 0;
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
            const auto* e = static_cast<const xcb_generic_event_t*>(message);
            if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                if (m->window == window) {
                    seen = m->data.data32[0];
                    return true;
                }
            }
            return false;
        }
    };
    static Marker marker;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    if (marker.window == 0) {
        // An unmapped window of the program's own: a message sent to it with no
        // event mask goes to its creator, the program's connection.
        marker.window = xcb_generate_id(c);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, marker.window, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        qGuiApp->installNativeEventFilter(&marker);
    }
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = marker.window;
    m.type = XCB_ATOM_NONE;
    m.data.data32[0] = ++marker.sent;
    xcb_send_event(c, 0, marker.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
    xcb_flush(c);
    const std::uint32_t wanted = marker.sent;
    auto queuedCallsRun = std::make_shared<std::function<bool()>>();
    return [wanted, queuedCallsRun] {
        if (marker.seen < wanted) {
            return false;
        }
        // The hot key hands a press on through the event loop.
        if (!*queuedCallsRun) {
            *queuedCallsRun = testing_support::postedEventsHandled();
        }
        return (*queuedCallsRun)();
    };
}

// A second X client of its own, as another program would be.
class OtherClient {
public:
    OtherClient() : c_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~OtherClient() { xcb_disconnect(c_); }

    xcb_keycode_t keycodeOf(std::uint32_t sym) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* r = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, count), nullptr);
        xcb_keycode_t found = 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
        for (int i = 0; i < count * r->keysyms_per_keycode && found == 0; ++i) {
            if (syms[i] == sym) {
                found = xcb_keycode_t(setup->min_keycode + i / r->keysyms_per_keycode);
            }
        }
        std::free(r);
        return found;
    }
    // True when the server granted the grab.
    bool grab(xcb_keycode_t code, std::uint16_t mods) {
        xcb_generic_error_t* e =
            xcb_request_check(c_, xcb_grab_key_checked(c_, 0, root_, mods, code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(e);
        return e == nullptr;
    }
    // Modifier and lock state as the server sees it.
    std::uint16_t modifierState() {
        auto* r = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr);
        const std::uint16_t mask = r ? r->mask : 0;
        std::free(r);
        return mask & 0xff;
    }
    xcb_connection_t* connection() { return c_; }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

struct Counter {
    std::unique_ptr<platform::GlobalHotKey> key = platform::makeGlobalHotKey();
    int presses = 0;
    Counter() {
        QObject::connect(key.get(), &platform::GlobalHotKey::activated, [this] { ++presses; });
    }
};

TEST(GlobalHotKey, F3ReachesTheSignal) {
    Counter f3;
    ASSERT_TRUE(f3.key->registerKey());
    xKey("F3");
    waitFor(f3.presses, 1, 3000);
    EXPECT_EQ(f3.presses, 1);
    xKey("F3");
    waitFor(f3.presses, 2, 3000);
    EXPECT_EQ(f3.presses, 2);
}

// Lock keys change the modifier state of a press; F3 counts with any of them.
TEST(GlobalHotKey, F3WithLockKeysOn) {
    Counter f3;
    ASSERT_TRUE(f3.key->registerKey());
    OtherClient probe;
    const std::uint16_t before = probe.modifierState();
    for (const char* lock : {"Num_Lock", "Caps_Lock"}) {
        xKey(lock);
    }
    const std::uint16_t locked = probe.modifierState();
    EXPECT_TRUE(locked & XCB_MOD_MASK_LOCK) << "CapsLock did not lock";
    EXPECT_NE(locked & ~XCB_MOD_MASK_LOCK & ~before, 0) << "NumLock did not lock";

    xKey("F3");
    waitFor(f3.presses, 1, 3000);
    EXPECT_EQ(f3.presses, 1);

    xKey("Caps_Lock");  // NumLock alone
    xKey("F3");
    waitFor(f3.presses, 2, 3000);
    EXPECT_EQ(f3.presses, 2);
    xKey("Num_Lock");
    EXPECT_EQ(probe.modifierState(), before);
}

// F3 with Shift or Control is some other key combination, not the hot key.
TEST(GlobalHotKey, ModifiedF3DoesNothing) {
    Counter f3;
    ASSERT_TRUE(f3.key->registerKey());
    testing_support::xChord({"Shift_L", "F3"});
    testing_support::xChord({"Control_L", "F3"});
    ASSERT_TRUE(testing_support::waitFor(xEventsHandled()));
    EXPECT_EQ(f3.presses, 0);
    xKey("F3");
    waitFor(f3.presses, 1, 3000);
    EXPECT_EQ(f3.presses, 1);
    // Nor does the program take those combinations away from other programs.
    OtherClient other;
    const xcb_keycode_t code = other.keycodeOf(kKeyF3);
    EXPECT_TRUE(other.grab(code, XCB_MOD_MASK_SHIFT));
    EXPECT_TRUE(other.grab(code, XCB_MOD_MASK_CONTROL));
}

TEST(GlobalHotKey, HeldByAnotherClient) {
    OtherClient other;
    const xcb_keycode_t code = other.keycodeOf(kKeyF3);
    ASSERT_NE(code, 0);
    ASSERT_TRUE(other.grab(code, 0));

    Counter f3;
    EXPECT_FALSE(f3.key->registerKey());
    xKey("F3");
    ASSERT_TRUE(testing_support::waitFor(xEventsHandled()));
    EXPECT_EQ(f3.presses, 0);

    // Once the other program lets go, F3 can be taken; our failed attempt left no
    // partial grabs behind that would block it.
    xcb_ungrab_key(other.connection(), code,
                   xcb_setup_roots_iterator(xcb_get_setup(other.connection())).data->root, 0);
    xcb_flush(other.connection());
    Counter again;
    EXPECT_TRUE(again.key->registerKey());
    xKey("F3");
    waitFor(again.presses, 1, 3000);
    EXPECT_EQ(again.presses, 1);
}

// Another key, with modifiers (not Control+Alt+F5: the X server switches consoles
// with it): exactly that combination counts, with the lock keys too; taking it gives F3 back, and
// giving it up frees it for other programs.
TEST(GlobalHotKey, AChosenKeyWithModifiers) {
    Counter key;
    ASSERT_TRUE(key.key->registerKey());
    ASSERT_TRUE(key.key->registerKey(QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_F5)));
    OtherClient other;
    EXPECT_TRUE(other.grab(other.keycodeOf(kKeyF3), 0)) << "F3 was not given back";

    testing_support::xChord({"Control_L", "Shift_L", "F5"});
    waitFor(key.presses, 1, 3000);
    EXPECT_EQ(key.presses, 1);
    xKey("Caps_Lock");
    testing_support::xChord({"Control_L", "Shift_L", "F5"});
    waitFor(key.presses, 2, 3000);
    EXPECT_EQ(key.presses, 2);
    xKey("Caps_Lock");
    // F5 alone, with Control only, and F3 are other keys.
    xKey("F5");
    testing_support::xChord({"Control_L", "F5"});
    xKey("F3");
    ASSERT_TRUE(testing_support::waitFor(xEventsHandled()));
    EXPECT_EQ(key.presses, 2);

    constexpr std::uint32_t kKeyF5 = 0xffc2;
    const std::uint16_t controlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
    EXPECT_FALSE(other.grab(other.keycodeOf(kKeyF5), controlShift));
    key.key->unregisterKey();
    EXPECT_TRUE(other.grab(other.keycodeOf(kKeyF5), controlShift));
    // Held elsewhere now: refused, and nothing is left half taken.
    EXPECT_FALSE(key.key->registerKey(QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_F5)));
}

// Keys a grab cannot name are refused, not taken as something else.
TEST(GlobalHotKey, KeysWithoutAnXNameAreRefused) {
    Counter key;
    EXPECT_FALSE(key.key->registerKey(QKeyCombination(Qt::Key_LaunchMail)));
    EXPECT_FALSE(key.key->registerKey(QKeyCombination(Qt::GroupSwitchModifier, Qt::Key_F5)));
    EXPECT_TRUE(key.key->registerKey(QKeyCombination(Qt::Key_K)));
    xKey("k");
    waitFor(key.presses, 1, 3000);
    EXPECT_EQ(key.presses, 1);
}

// Destroying the hot key gives F3 back to the window system.
TEST(GlobalHotKey, DestructorReleasesTheGrab) {
    {
        Counter f3;
        ASSERT_TRUE(f3.key->registerKey());
    }
    OtherClient other;
    EXPECT_TRUE(other.grab(other.keycodeOf(kKeyF3), 0));
}

}  // namespace
