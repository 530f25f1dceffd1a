// The global hot key for tests: registering always succeeds and takes nothing from
// the window system, so another client (or a second test) keeps F3; a press comes
// only from pressHotKey().
#include <QMetaObject>

#include <algorithm>
#include <vector>

#include "platform/fake/fake_hotkey.h"
#include "platform/hotkey.h"

namespace platform {
namespace {

class FakeHotKey;

// The registered keys, so that a test reaches the one its program made and keeps
// private. Only this test backend has such a list; the UI thread alone uses it.
std::vector<FakeHotKey*>& registeredKeys() {
    static std::vector<FakeHotKey*> keys;
    return keys;
}

class FakeHotKey : public GlobalHotKey {
public:
    using GlobalHotKey::GlobalHotKey;

    ~FakeHotKey() override { std::erase(registeredKeys(), this); }

    bool registerKey(QKeyCombination key) override {
        key_ = key;
        std::vector<FakeHotKey*>& keys = registeredKeys();
        if (std::find(keys.begin(), keys.end(), this) == keys.end()) {
            keys.push_back(this);
        }
        return true;
    }

    void unregisterKey() override { std::erase(registeredKeys(), this); }

    QKeyCombination key() const { return key_; }

    void press() {
        // Queued, like the real key: the handler pumps events while a scan runs.
        // A key destroyed before the call drops it (the key is its context).
        QMetaObject::invokeMethod(
            this, [this] { emit activated(); }, Qt::QueuedConnection);
    }

private:
    QKeyCombination key_;
};

}  // namespace

std::unique_ptr<GlobalHotKey> makeGlobalHotKey(QObject* parent) {
    return std::make_unique<FakeHotKey>(parent);
}

namespace fake {

int pressHotKey() {
    const std::vector<FakeHotKey*> keys = registeredKeys();
    for (FakeHotKey* key : keys) {
        key->press();
    }
    return int(keys.size());
}

int registeredHotKeys() {
    return int(registeredKeys().size());
}

QKeyCombination lastRegisteredKey() {
    const std::vector<FakeHotKey*>& keys = registeredKeys();
    return keys.empty() ? QKeyCombination() : keys.back()->key();
}

}  // namespace fake
}  // namespace platform
