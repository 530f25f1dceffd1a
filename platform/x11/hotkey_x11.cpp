// A global hot key on X11: passive key grabs on the root window, taken on Qt's own
// xcb connection so the presses come back through Qt's event reader to a native
// event filter on the UI thread.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/hotkey.h"

// X headers last: their macros clash with Qt names.
#include <xcb/xcb.h>

namespace platform {
namespace {

constexpr xcb_keysym_t kKeyNumLock = 0xff7f;
constexpr xcb_keysym_t kKeyScrollLock = 0xff14;
constexpr std::uint16_t kModifierBits = 0xff;  // Shift, Lock, Control, Mod1..Mod5

// The X keysym of a Qt key; 0 for a key this backend cannot grab.
xcb_keysym_t keysymOf(Qt::Key key) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        return xcb_keysym_t(0xffbe + (key - Qt::Key_F1));
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return xcb_keysym_t(key - Qt::Key_A + 'a');  // the unshifted letter
    }
    // Latin-1 keys carry their character as both the Qt key and the keysym.
    if ((key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) ||
        (key >= Qt::Key_nobreakspace && key <= Qt::Key_ydiaeresis)) {
        return xcb_keysym_t(key);
    }
    static constexpr struct {
        Qt::Key key;
        xcb_keysym_t sym;
    } kOthers[] = {
        {Qt::Key_Escape, 0xff1b},     {Qt::Key_Tab, 0xff09},      {Qt::Key_Backspace, 0xff08},
        {Qt::Key_Return, 0xff0d},     {Qt::Key_Enter, 0xff8d},    {Qt::Key_Insert, 0xff63},
        {Qt::Key_Delete, 0xffff},     {Qt::Key_Pause, 0xff13},    {Qt::Key_Print, 0xff61},
        {Qt::Key_Home, 0xff50},       {Qt::Key_End, 0xff57},      {Qt::Key_Left, 0xff51},
        {Qt::Key_Up, 0xff52},         {Qt::Key_Right, 0xff53},    {Qt::Key_Down, 0xff54},
        {Qt::Key_PageUp, 0xff55},     {Qt::Key_PageDown, 0xff56}, {Qt::Key_Menu, 0xff67},
        {Qt::Key_ScrollLock, 0xff14},
    };
    for (const auto& other : kOthers) {
        if (other.key == key) {
            return other.sym;
        }
    }
    return 0;
}

// The X modifier bits of Qt's modifiers (Alt is Mod1 and Meta Mod4 in every common
// keymap); nullopt for modifiers X has no bit for.
std::optional<std::uint16_t> modifierBitsOf(Qt::KeyboardModifiers modifiers) {
    std::uint16_t bits = 0;
    const std::pair<Qt::KeyboardModifier, std::uint16_t> kBits[] = {
        {Qt::ShiftModifier, XCB_MOD_MASK_SHIFT},
        {Qt::ControlModifier, XCB_MOD_MASK_CONTROL},
        {Qt::AltModifier, XCB_MOD_MASK_1},
        {Qt::MetaModifier, XCB_MOD_MASK_4},
    };
    for (const auto& [modifier, bit] : kBits) {
        if (modifiers & modifier) {
            bits |= bit;
            modifiers &= ~modifier;
        }
    }
    if (modifiers & ~Qt::KeypadModifier) {
        return std::nullopt;
    }
    return bits;
}

// Every keycode that carries the keysym in any column of the current keymap.
std::vector<xcb_keycode_t> keycodesOf(xcb_connection_t* c, xcb_keysym_t sym) {
    std::vector<xcb_keycode_t> out;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, xcb_keycode_t(first), std::uint8_t(count)), nullptr);
    if (reply == nullptr) {
        return out;
    }
    const int perCode = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    for (int i = 0; perCode > 0 && i < count && (i + 1) * perCode <= length; ++i) {
        for (int j = 0; j < perCode; ++j) {
            if (syms[i * perCode + j] == sym) {
                out.push_back(xcb_keycode_t(first + i));
                break;
            }
        }
    }
    std::free(reply);
    return out;
}

// The modifier mask (Mod1..Mod5) that the keysym's key is mapped to; 0 when none.
// NumLock and ScrollLock move between modifiers from one keymap to the next.
std::uint16_t modifierMaskOf(xcb_connection_t* c, xcb_keysym_t sym) {
    const std::vector<xcb_keycode_t> codes = keycodesOf(c, sym);
    if (codes.empty()) {
        return 0;
    }
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (reply == nullptr) {
        return 0;
    }
    std::uint16_t mask = 0;
    const int perModifier = reply->keycodes_per_modifier;
    const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
    for (int mod = 0; mod < 8; ++mod) {
        for (int k = 0; k < perModifier; ++k) {
            const xcb_keycode_t code = map[mod * perModifier + k];
            for (xcb_keycode_t wanted : codes) {
                if (code != 0 && code == wanted) {
                    mask |= std::uint16_t(1u << mod);
                }
            }
        }
    }
    std::free(reply);
    return mask;
}

class X11HotKey : public GlobalHotKey, public QAbstractNativeEventFilter {
public:
    explicit X11HotKey(QObject* parent) : GlobalHotKey(parent) {}

    ~X11HotKey() override {
        if (QCoreApplication* app = QCoreApplication::instance(); app && filtering_) {
            app->removeNativeEventFilter(this);
        }
        ungrabAll();
    }

    bool registerKey(QKeyCombination key) override {
        if (!grabs_.empty() && key == key_) {
            return true;
        }
        ungrabAll();
        auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        const xcb_keysym_t sym = keysymOf(key.key());
        const std::optional<std::uint16_t> wanted = modifierBitsOf(key.keyboardModifiers());
        if (c == nullptr || sym == 0 || !wanted) {
            return false;
        }
        const std::vector<xcb_keycode_t> codes = keycodesOf(c, sym);
        if (codes.empty()) {
            return false;
        }
        connection_ = c;
        key_ = key;
        modifiers_ = *wanted;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        codes_ = codes;

        // A grab matches the modifier state exactly, so every combination of the
        // lock keys needs its own grab for the key to work with CapsLock or NumLock on.
        std::vector<std::uint16_t> locks = {XCB_MOD_MASK_LOCK};
        for (xcb_keysym_t sym : {kKeyNumLock, kKeyScrollLock}) {
            const std::uint16_t m = modifierMaskOf(c, sym);
            if (m != 0 && (m & XCB_MOD_MASK_LOCK) == 0) {
                locks.push_back(m);
            }
        }
        std::vector<std::uint16_t> variants;
        lockBits_ = 0;
        for (std::uint16_t m : locks) {
            lockBits_ |= m;
        }
        for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
            std::uint16_t mods = 0;
            for (std::size_t i = 0; i < locks.size(); ++i) {
                if (subset & (1u << i)) {
                    mods |= locks[i];
                }
            }
            variants.push_back(mods | *wanted);
        }

        // Checked grabs: another client holding one of these combinations makes
        // the server answer BadAccess, and then the key is not ours at all.
        struct Pending {
            xcb_keycode_t code;
            std::uint16_t mods;
            xcb_void_cookie_t cookie;
        };
        std::vector<Pending> pending;
        for (xcb_keycode_t code : codes_) {
            for (std::uint16_t mods : variants) {
                pending.push_back({code, mods,
                                   xcb_grab_key_checked(c, 0, root_, mods, code,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
            }
        }
        bool refused = false;
        for (const Pending& p : pending) {
            if (xcb_generic_error_t* error = xcb_request_check(c, p.cookie)) {
                refused = true;
                std::free(error);
            } else {
                grabs_.push_back({p.code, p.mods});
            }
        }
        if (refused) {
            ungrabAll();
            return false;
        }
        if (!filtering_) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            filtering_ = true;
        }
        return true;
    }

    void unregisterKey() override { ungrabAll(); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (grabs_.empty() || type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) {
            return false;
        }
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (key->event != root_ || !isOurs(key->detail) ||
            (key->state & kModifierBits & ~lockBits_) != modifiers_) {
            return false;
        }
        if (kind == XCB_KEY_PRESS) {
            // Deliver from the event loop rather than from inside Qt's event
            // dispatch: the handler pumps events for as long as a scan runs.
            QMetaObject::invokeMethod(
                this, [this] { emit activated(); }, Qt::QueuedConnection);
        }
        return true;
    }

private:
    struct Grab {
        xcb_keycode_t code;
        std::uint16_t mods;
    };

    bool isOurs(xcb_keycode_t code) const {
        for (xcb_keycode_t c : codes_) {
            if (c == code) {
                return true;
            }
        }
        return false;
    }

    void ungrabAll() {
        // The connection belongs to the application; once that is gone, so are
        // the grabs.
        if (connection_ == nullptr || grabs_.empty() || qGuiApp == nullptr) {
            grabs_.clear();
            return;
        }
        for (const Grab& g : grabs_) {
            xcb_ungrab_key(connection_, g.code, root_, g.mods);
        }
        xcb_flush(connection_);
        grabs_.clear();
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    QKeyCombination key_;
    std::uint16_t modifiers_ = 0;  // the key's own modifier bits
    std::vector<xcb_keycode_t> codes_;
    std::vector<Grab> grabs_;
    std::uint16_t lockBits_ = 0;
    bool filtering_ = false;
};

}  // namespace

std::unique_ptr<GlobalHotKey> makeGlobalHotKey(QObject* parent) {
    return std::make_unique<X11HotKey>(parent);
}

}  // namespace platform
