// The tests' global hot key: it takes nothing from the X server, and a press by
// hand reaches the registered keys the way the real key's presses do.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fake/fake_hotkey.h"
#include "platform/hotkey.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using testing_support::waitFor;

struct Counted {
    std::unique_ptr<platform::GlobalHotKey> key = platform::makeGlobalHotKey();
    int presses = 0;

    Counted() {
        QObject::connect(key.get(), &platform::GlobalHotKey::activated, [this] { ++presses; });
    }
};

TEST(FakeHotKey, LeavesF3ToOtherClients) {
    Counted f3;
    ASSERT_TRUE(f3.key->registerKey());
    testing_support::XKeyHeldElsewhere other("F3");
    EXPECT_TRUE(other.held()) << "the fake grabbed F3 on the X server";
}

TEST(FakeHotKey, APressReachesEachRegisteredKeyOnceFromTheEventLoop) {
    Counted first;
    Counted second;
    Counted unregistered;
    ASSERT_TRUE(first.key->registerKey());
    ASSERT_TRUE(second.key->registerKey());
    ASSERT_TRUE(second.key->registerKey());  // again: still one key
    EXPECT_EQ(platform::fake::registeredHotKeys(), 2);

    EXPECT_EQ(platform::fake::pressHotKey(), 2);
    EXPECT_EQ(first.presses, 0) << "delivered inside the press, not from the event loop";
    ASSERT_TRUE(waitFor([&] { return first.presses == 1 && second.presses == 1; }));

    // A key destroyed with its press still queued neither fires nor stays listed.
    EXPECT_EQ(platform::fake::pressHotKey(), 2);
    second.key.reset();
    EXPECT_EQ(platform::fake::registeredHotKeys(), 1);
    ASSERT_TRUE(waitFor([&] { return first.presses == 2; }));
    ASSERT_TRUE(waitFor(testing_support::postedEventsHandled()));
    EXPECT_EQ(second.presses, 1);
    EXPECT_EQ(unregistered.presses, 0);
}

}  // namespace
