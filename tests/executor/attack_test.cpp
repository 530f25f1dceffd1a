#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "executor/attack_buttons.h"
#include "executor/hold_space.h"
#include "support/recording_ui.h"

namespace {

using platform::Control;
using testing_support::RecordingUi;

// Writes the key presses into the window log, so that their order against focus
// changes and waits shows in one list.
class RecordingKeys : public platform::KeySender {
public:
    explicit RecordingKeys(QStringList& log) : log_(log) {}
    void spaceDown() override { log_ << QStringLiteral("down"); }
    void spaceUp() override { log_ << QStringLiteral("up"); }

private:
    QStringList& log_;
};

// Logs each wait in microseconds and runs `during` inside the first one, as a
// nested handler would run while the real waiter pumps events.
class FakeWaiter : public platform::PumpingWaiter {
public:
    explicit FakeWaiter(QStringList& log) : log_(log) {}
    std::function<void()> during;
    std::vector<Clock::time_point> starts;

    using platform::PumpingWaiter::waitWhilePumping;
    void waitWhilePumping(std::chrono::nanoseconds d, Clock::time_point from) override {
        starts.push_back(from);
        log_ << QStringLiteral("wait %1us")
                    .arg(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
        if (auto f = std::exchange(during, nullptr)) {
            f();
        }
    }

private:
    QStringList& log_;
};

class AttackTest : public ::testing::Test {
protected:
    AttackTest() {
        // Distinct powers, so the log shows which label a button read.
        ui.texts[Control::标签30] = QStringLiteral("58");
        ui.texts[Control::标签45] = QStringLiteral("30");
        ui.texts[Control::标签50] = QStringLiteral("99");
        ui.texts[Control::标签60] = QStringLiteral("7");
        ui.texts[Control::标签65] = QStringLiteral("105");
        // The throws ignore whatever their angle labels show.
        ui.texts[Control::标签高] = QStringLiteral("75");
        ui.texts[Control::标签半] = QStringLiteral("60");
        ui.texts[Control::标签小] = QStringLiteral("30");
    }

    static QStringList hold(int ms) {
        return {QStringLiteral("focus 超文本浏览框1"), QStringLiteral("down"),
                QStringLiteral("wait %1us").arg(qint64(ms) * 1000), QStringLiteral("up")};
    }

    RecordingUi ui;
    RecordingKeys keys{ui.log};
    FakeWaiter waiter{ui.log};
};

struct ButtonCase {
    Control button;
    int ms;
};

class AttackButton : public AttackTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(AttackButton, FocusesPressesWaitsReleases) {
    executor::onAttackClicked(GetParam().button, ui, keys, waiter);
    EXPECT_EQ(ui.log, hold(GetParam().ms));
}

INSTANTIATE_TEST_SUITE_P(Buttons, AttackButton,
                         ::testing::Values(ButtonCase{Control::按钮4, 3850},
                                           ButtonCase{Control::按钮5, 2425},
                                           ButtonCase{Control::按钮6, 1675},
                                           ButtonCase{Control::按钮8, 2450},    // 标签30 "58"
                                           ButtonCase{Control::按钮9, 1225},    // 标签45 "30"
                                           ButtonCase{Control::按钮7, 4105},    // 标签50 "99"
                                           ButtonCase{Control::按钮11, 3175},   // 标签60 "7"
                                           ButtonCase{Control::按钮10, 675}));  // 标签65 "105"

TEST_F(AttackTest, EveryListedButtonHoldsAndOtherControlsDoNothing) {
    int count = 0;
    const Control* all = platform::allControls(&count);
    for (int i = 0; i < count; ++i) {
        const bool listed =
            std::find(executor::kAttackButtons.begin(), executor::kAttackButtons.end(), all[i]) !=
            executor::kAttackButtons.end();
        ui.log.clear();
        executor::onAttackClicked(all[i], ui, keys, waiter);
        EXPECT_EQ(ui.log.size(), listed ? 4 : 0) << platform::controlName(all[i]).toStdString();
        EXPECT_EQ(executor::attackHoldTime(all[i], ui).has_value(), listed);
    }
}

TEST_F(AttackTest, EmptyPowerStillPressesAndReleases) {
    ui.texts[Control::标签60].clear();
    executor::onAttackClicked(Control::按钮11, ui, keys, waiter);
    EXPECT_EQ(ui.log, hold(0));
}

TEST_F(AttackTest, NestedClickHoldsOnItsOwnWithTheCaptionAtItsClick) {
    // During the outer hold a refresh rewrites 标签45, then 按钮9 is clicked.
    waiter.during = [&] {
        ui.texts[Control::标签45] = QStringLiteral("62");
        executor::onAttackClicked(Control::按钮9, ui, keys, waiter);
    };
    executor::onAttackClicked(Control::按钮9, ui, keys, waiter);

    QStringList expected = hold(1225);
    expected.removeLast();  // the outer release comes after the inner hold
    expected << hold(2525) << QStringLiteral("up");
    EXPECT_EQ(ui.log, expected);
}

// Sending the key-down can take a while, and the page stamps it as the send
// starts: the hold has to count from before the send, not after it.
TEST_F(AttackTest, HoldCountsFromBeforeTheKeyDownIsSent) {
    struct SlowKeys : platform::KeySender {
        platform::PumpingWaiter::Clock::time_point sent;
        void spaceDown() override {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sent = platform::PumpingWaiter::Clock::now();
        }
        void spaceUp() override {}
    } slow;
    executor::holdSpace(ui, slow, waiter, 50);
    ASSERT_EQ(waiter.starts.size(), 1u);
    EXPECT_GE(slow.sent - waiter.starts[0], std::chrono::milliseconds(5));
}

TEST(WaitWhilePumping, PassesTheDueTimeAsARelativeWait) {
    const struct {
        std::int32_t us;
        std::chrono::nanoseconds expected;
    } rows[] = {
        {2450000, std::chrono::milliseconds(2450)},
        {1, std::chrono::nanoseconds(1000)},
        {0, std::chrono::nanoseconds(0)},
        // A non-negative due time is a moment already passed: no wait.
        {-7, std::chrono::nanoseconds(0)},
    };
    for (const auto& r : rows) {
        struct : platform::PumpingWaiter {
            std::optional<std::chrono::nanoseconds> got;
            Clock::time_point from;
            void waitWhilePumping(std::chrono::nanoseconds d, Clock::time_point f) override {
                got = d;
                from = f;
            }
        } waiter;
        const auto from = platform::PumpingWaiter::Clock::now() - std::chrono::seconds(1);
        executor::waitWhilePumping(waiter, r.us, from);
        ASSERT_TRUE(waiter.got.has_value()) << r.us;
        EXPECT_EQ(*waiter.got, r.expected) << r.us;
        EXPECT_EQ(waiter.from, from);
    }
}

}  // namespace
