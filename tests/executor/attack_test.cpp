#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <span>

#include "executor/attack_buttons.h"
#include "executor/hold_gate.h"
#include "executor/hold_space.h"
#include "support/fake_waiter.h"
#include "support/recording_keys.h"
#include "support/recording_ui.h"

namespace {

using testing_support::FakeWaiter;
using testing_support::RecordingKeys;
using testing_support::RecordingUi;
using ui::Control;

// Writes raises and restores of the thread's priority into the window log, so
// the log shows that the real-time stretch covers the press, the wait and the
// release, and nothing kept for after the hold.
class RecordingPriority : public platform::ThreadPriority {
public:
    explicit RecordingPriority(QStringList& log) : log_(log) {}
    bool raise() override {
        log_ << QStringLiteral("raise");
        return true;
    }
    void restore() override { log_ << QStringLiteral("restore"); }

private:
    QStringList& log_;
};

class AttackTest : public ::testing::Test {
protected:
    AttackTest() {
        // Distinct powers, so the log shows which label a button read.
        ui.texts[Control::Power30Label] = QStringLiteral("58");
        ui.texts[Control::Power45Label] = QStringLiteral("30");
        ui.texts[Control::Power50Label] = QStringLiteral("99");
        ui.texts[Control::Power60Label] = QStringLiteral("7");
        ui.texts[Control::Power65Label] = QStringLiteral("105");
        // Angles the game can fire.
        ui.texts[Control::HighThrowAngleLabel] = QStringLiteral("75");
        ui.texts[Control::HalfThrowAngleLabel] = QStringLiteral("60");
        ui.texts[Control::SmallThrowAngleLabel] = QStringLiteral("30");
        // Each wait in microseconds, in the window log among the keys and focus changes.
        waiter.onWait = [this](std::chrono::nanoseconds d) {
            ui.log << QStringLiteral("wait %1us")
                          .arg(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
        };
    }

    static QStringList hold(int ms) {
        return {QStringLiteral("raise"), QStringLiteral("focus GameView"),
                QStringLiteral("down"),  QStringLiteral("wait %1us").arg(qint64(ms) * 1000),
                QStringLiteral("up"),    QStringLiteral("restore")};
    }

    void click(Control button) {
        executor::onAttackClicked(button, ui, keys, waiter, gate, priority);
    }

    RecordingUi ui;
    RecordingKeys keys{ui.log};
    FakeWaiter waiter;
    RecordingPriority priority{ui.log};
    executor::HoldGate gate;
};

struct ButtonCase {
    Control button;
    int ms;
};

class AttackButton : public AttackTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(AttackButton, FocusesPressesWaitsReleases) {
    click(GetParam().button);
    EXPECT_EQ(ui.log, hold(GetParam().ms));
    EXPECT_FALSE(gate.holding());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, AttackButton,
    ::testing::Values(ButtonCase{Control::HighThrowAttack, 3850},
                      ButtonCase{Control::HalfThrowAttack, 2425},
                      ButtonCase{Control::SmallThrowAttack, 1675},
                      ButtonCase{Control::Power30Attack, 2450},   // Power30Label "58"
                      ButtonCase{Control::Power45Attack, 1225},   // Power45Label "30"
                      ButtonCase{Control::Power50Attack, 4105},   // Power50Label "99"
                      ButtonCase{Control::Power60Attack, 3175},   // Power60Label "7"
                      ButtonCase{Control::Power65Attack, 675}));  // Power65Label "105"

TEST_F(AttackTest, EveryListedButtonHoldsAndOtherControlsDoNothing) {
    int count = 0;
    const Control* all = ui::allControls(&count);
    for (int i = 0; i < count; ++i) {
        const bool listed =
            std::find(executor::kAttackButtons.begin(), executor::kAttackButtons.end(), all[i]) !=
            executor::kAttackButtons.end();
        ui.log.clear();
        click(all[i]);
        EXPECT_EQ(ui.log.size(), listed ? hold(0).size() : 0)
            << ui::controlName(all[i]).toStdString();
        EXPECT_EQ(executor::readAttack(all[i], ui).has_value(), listed);
    }
}

// What a result label may show, and what a click on its button then does: a
// shot holds SPACE, anything else sends no key at all (not even a short tap: in
// the game that would be a real, wasted turn) and says why beside the button.
struct ResultCase {
    const char* text;
    const char* note;  // nullptr: the click shoots
    int powerMs;       // the hold of a power label's shot
};

const ResultCase kAngleCases[] = {
    {"75", nullptr, 0},
    {"0", nullptr, 0},
    {"90", nullptr, 0},
    {"-0", nullptr, 0},  // an angle just under 0 that rounds to -0
    {" 45 ", nullptr, 0},
    {"", "还没有角度，请先自动定位或手动定位。未攻击。", 0},
    {"  ", "还没有角度，请先自动定位或手动定位。未攻击。", 0},
    {"-1", "角度-1不在0到90度之间，游戏无法以此角度发射，未攻击。", 0},
    {"-95", "角度-95不在0到90度之间，游戏无法以此角度发射，未攻击。", 0},
    {"91", "角度91不在0到90度之间，游戏无法以此角度发射，未攻击。", 0},
    {"90.5", "角度90.5不在0到90度之间，游戏无法以此角度发射，未攻击。", 0},
    // A frame width of 0 makes the solver write these.
    {"-1.#INF", "角度“-1.#INF”不是数字，未攻击。", 0},
    {"-1.#IND", "角度“-1.#IND”不是数字，未攻击。", 0},
    {"abc", "角度“abc”不是数字，未攻击。", 0},
};

const ResultCase kPowerCases[] = {
    {"58", nullptr, 2450},
    {"7.5", nullptr, 3075},
    {"0.1", nullptr, 50},
    {"", "还没有力度，请先自动定位或手动定位。未攻击。", 0},
    {"  ", "还没有力度，请先自动定位或手动定位。未攻击。", 0},
    {"abc", "力度“abc”不是数字，未攻击。", 0},
    {"5x", "力度“5x”不是数字，未攻击。", 0},
    {"inf", "力度“inf”不是数字，未攻击。", 0},
    {"-1.#INF", "力度“-1.#INF”不是数字，未攻击。", 0},
    {"-3", "力度-3为负，未攻击。", 0},
    // The solver writes 0 for a target out of reach: no zero-length tap.
    {"0", "目标超出射程（力度为0），未攻击。", 0},
    {"0.0", "目标超出射程（力度为0），未攻击。", 0},
    {"-0", "目标超出射程（力度为0），未攻击。", 0},
    {" 0 ", "目标超出射程（力度为0），未攻击。", 0},
    {"00", "目标超出射程（力度为0），未攻击。", 0},
};

struct GuardedButton {
    Control button;
    Control label;
    int throwMs;  // 0 for a fixed-angle shot, whose hold comes from its power
};

class AttackGuard : public AttackTest, public ::testing::WithParamInterface<GuardedButton> {};

TEST_P(AttackGuard, OnlyAResultThatIsAShotHoldsSpace) {
    const GuardedButton& b = GetParam();
    const std::string name = ui::roleName(b.button).toStdString();
    for (const ResultCase& r : b.throwMs ? std::span<const ResultCase>(kAngleCases)
                                         : std::span<const ResultCase>(kPowerCases)) {
        ui.log.clear();
        ui.texts[b.label] = QString::fromUtf8(r.text);
        click(b.button);
        if (r.note) {
            EXPECT_EQ(ui.log, QStringList{QStringLiteral("note %1=%2")
                                              .arg(QString::fromStdString(name),
                                                   QString::fromUtf8(r.note))})
                << name << " \"" << r.text << "\"";
        } else {
            EXPECT_EQ(ui.log, hold(b.throwMs ? b.throwMs : r.powerMs))
                << name << " \"" << r.text << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryButton, AttackGuard,
    ::testing::Values(GuardedButton{Control::HighThrowAttack, Control::HighThrowAngleLabel, 3850},
                      GuardedButton{Control::HalfThrowAttack, Control::HalfThrowAngleLabel, 2425},
                      GuardedButton{Control::SmallThrowAttack, Control::SmallThrowAngleLabel, 1675},
                      GuardedButton{Control::Power30Attack, Control::Power30Label, 0},
                      GuardedButton{Control::Power45Attack, Control::Power45Label, 0},
                      GuardedButton{Control::Power50Attack, Control::Power50Label, 0},
                      GuardedButton{Control::Power60Attack, Control::Power60Label, 0},
                      GuardedButton{Control::Power65Attack, Control::Power65Label, 0}),
    [](const auto& info) { return ui::roleName(info.param.button).toStdString(); });

// A click on an attack button during a hold is turned away: one key-down and
// one key-up, at the outer hold's own times.
TEST_F(AttackTest, SecondClickDuringAHoldIsRefusedWithANote) {
    waiter.during = [&] {
        EXPECT_TRUE(gate.holding());
        ui.texts[Control::Power45Label] = QStringLiteral("62");
        click(Control::Power45Attack);
        click(Control::HighThrowAttack);
    };
    click(Control::Power45Attack);

    QStringList expected = hold(1225);
    expected.insert(4, QStringLiteral("note Power45Attack=") + executor::busyNote());
    expected.insert(5, QStringLiteral("note HighThrowAttack=") + executor::busyNote());
    EXPECT_EQ(ui.log, expected);
    EXPECT_FALSE(gate.holding());
}

// What would block inside the wait (help, login, scan) is kept until the key is
// up, once per kind and in order; outside a hold it runs at once.
TEST_F(AttackTest, GateRunsKeptActionsAfterTheKeyUp) {
    auto action = [&](const char* name) {
        return [this, name] { ui.log << QString::fromUtf8(name); };
    };
    gate.runOrDefer(executor::Deferred::Help, action("help now"));
    EXPECT_EQ(ui.log, QStringList{"help now"});
    ui.log.clear();

    waiter.during = [&] {
        gate.runOrDefer(executor::Deferred::Help, action("help"));
        gate.runOrDefer(executor::Deferred::Scan, action("scan"));
        gate.runOrDefer(executor::Deferred::Help, action("help again"));
        gate.runOrDefer(executor::Deferred::OverlayPress, action("press 1"));
        gate.runOrDefer(executor::Deferred::OverlayPress, action("press 2"));
        gate.runOrDefer(executor::Deferred::Login, action("login"));
    };
    click(Control::HalfThrowAttack);
    QStringList expected = hold(2425);
    expected << "help"
             << "scan"
             << "press 1"
             << "press 2"
             << "login";
    EXPECT_EQ(ui.log, expected);
}

// A kept action runs with the gate open: it may hold again (e.g. a click during
// a scan that was kept), and what it keeps in turn runs after that hold.
TEST_F(AttackTest, KeptActionCanStartAHoldOfItsOwn) {
    waiter.during = [&] {
        gate.runOrDefer(executor::Deferred::Scan, [&] {
            waiter.during = [&] {
                gate.runOrDefer(executor::Deferred::Help, [&] { ui.log << "help"; });
            };
            click(Control::SmallThrowAttack);
        });
    };
    click(Control::HighThrowAttack);
    QStringList expected = hold(3850);
    expected << hold(1675) << "help";
    EXPECT_EQ(ui.log, expected);
}

TEST_F(AttackTest, DroppedActionsNeverRun) {
    waiter.during = [&] {
        gate.runOrDefer(executor::Deferred::Help, [&] { ui.log << "help"; });
        gate.dropDeferred();  // the window is closing
    };
    click(Control::HighThrowAttack);
    EXPECT_EQ(ui.log, hold(3850));
}

// Sending the key-down can take a while, and the page stamps it as the send
// starts: the hold has to count from before the send, not after it.
TEST_F(AttackTest, HoldCountsFromBeforeTheKeyDownIsSent) {
    struct SlowKeys : ui::KeySender {
        explicit SlowKeys(FakeWaiter& w) : waiter(w) {}
        FakeWaiter& waiter;
        void spaceDown() override { waiter.clock += std::chrono::milliseconds(5); }
        void spaceUp() override {}
    } slow{waiter};
    const auto before = waiter.clock;
    executor::holdSpace(ui, slow, waiter, std::chrono::milliseconds(50));
    ASSERT_EQ(waiter.starts.size(), 1u);
    EXPECT_EQ(waiter.starts[0], before);
}

TEST(HoldSpace, WaitsTheHoldFromTheKeyDown) {
    using std::chrono::milliseconds;
    const struct {
        milliseconds hold;
        std::chrono::nanoseconds expected;
    } rows[] = {
        {milliseconds(2450), milliseconds(2450)},
        {milliseconds(1), std::chrono::microseconds(1000)},
        {milliseconds(0), std::chrono::nanoseconds(0)},
        // A negative hold is a tap: no wait.
        {milliseconds(-7), std::chrono::nanoseconds(0)},
    };
    for (const auto& r : rows) {
        FakeWaiter waiter;
        waiter.clock += std::chrono::seconds(7);
        RecordingUi ui;
        QStringList keyLog;
        RecordingKeys keys(keyLog);
        executor::holdSpace(ui, keys, waiter, r.hold);
        ASSERT_EQ(waiter.waits.size(), 1u) << r.hold.count();
        EXPECT_EQ(waiter.waits[0], r.expected) << r.hold.count();
        EXPECT_EQ(waiter.starts[0], waiter.clock);
        EXPECT_EQ(keyLog, (QStringList{QStringLiteral("down"), QStringLiteral("up")}));
    }
}

}  // namespace
