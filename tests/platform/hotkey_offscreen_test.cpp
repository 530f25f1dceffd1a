// F3 inside the program, and the global hot key where there is no X server: the
// program runs on a platform plugin without X (offscreen here, as under Wayland).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <vector>

#include "platform/hotkey.h"
#include "support/wait.h"
#include "ui/in_program_hotkey.h"

namespace {

struct Key {
    QEvent::Type type;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool autoRepeat = false;
};

constexpr QEvent::Type kDown = QEvent::KeyPress;
constexpr QEvent::Type kUp = QEvent::KeyRelease;

struct KeysCase {
    const char* name;
    std::vector<Key> keys;
    std::vector<bool> reachesWidget;  // per key
    int activations;
};

// Counts the key events that get through to it.
class KeyTarget : public QWidget {
public:
    std::vector<QEvent::Type> seen;

protected:
    bool event(QEvent* e) override {
        if (e->type() == kDown || e->type() == kUp) {
            seen.push_back(e->type());
            return true;
        }
        return QWidget::event(e);
    }
};

class InProgramF3 : public ::testing::TestWithParam<KeysCase> {};

TEST_P(InProgramF3, TakesPlainF3AndLeavesTheRest) {
    const KeysCase& c = GetParam();
    ui::InProgramHotKey f3(qApp);
    int activations = 0;
    QObject::connect(&f3, &ui::InProgramHotKey::activated, [&] { ++activations; });
    KeyTarget target;
    std::size_t expectedSeen = 0;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        const Key& k = c.keys[i];
        QKeyEvent event(k.type, k.key, k.modifiers, QString(), k.autoRepeat);
        QCoreApplication::sendEvent(&target, &event);
        expectedSeen += c.reachesWidget[i] ? 1 : 0;
        EXPECT_EQ(target.seen.size(), expectedSeen) << c.name << ", key " << i;
    }
    // The press is reported from the event loop, not inside its delivery.
    EXPECT_EQ(activations, 0);
    // Activations are queued while the keys are delivered: once what was posted
    // so far is handled, every one of them has been reported.
    ASSERT_TRUE(testing_support::waitFor(testing_support::postedEventsHandled()));
    EXPECT_EQ(activations, c.activations) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, InProgramF3,
    ::testing::Values(
        KeysCase{"PlainPress", {{kDown, Qt::Key_F3}, {kUp, Qt::Key_F3}}, {false, false}, 1},
        KeysCase{"HeldWithRepeats",
                 {{kDown, Qt::Key_F3},
                  {kUp, Qt::Key_F3, Qt::NoModifier, true},
                  {kDown, Qt::Key_F3, Qt::NoModifier, true},
                  {kUp, Qt::Key_F3}},
                 {false, false, false, false},
                 1},
        KeysCase{"TwoPresses",
                 {{kDown, Qt::Key_F3}, {kUp, Qt::Key_F3}, {kDown, Qt::Key_F3}, {kUp, Qt::Key_F3}},
                 {false, false, false, false},
                 2},
        KeysCase{"ShiftF3IsAnotherKey",
                 {{kDown, Qt::Key_F3, Qt::ShiftModifier}, {kUp, Qt::Key_F3, Qt::ShiftModifier}},
                 {true, true},
                 0},
        KeysCase{"ControlF3IsAnotherKey",
                 {{kDown, Qt::Key_F3, Qt::ControlModifier}, {kUp, Qt::Key_F3}},
                 {true, true},
                 0},
        // Shift pressed while F3 is down: the release still belongs to the press.
        KeysCase{"ReleaseWithAModifierNowDown",
                 {{kDown, Qt::Key_F3}, {kUp, Qt::Key_F3, Qt::ShiftModifier}},
                 {false, false},
                 1},
        KeysCase{"OtherKeysPass",
                 {{kDown, Qt::Key_Space}, {kUp, Qt::Key_Space}, {kDown, Qt::Key_F4}},
                 {true, true, true},
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InProgramF3, StopsWhenDestroyed) {
    KeyTarget target;
    {
        ui::InProgramHotKey f3(qApp);
        QKeyEvent press(kDown, Qt::Key_F3, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &press);
        EXPECT_TRUE(target.seen.empty());
    }
    QKeyEvent press(kDown, Qt::Key_F3, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
    EXPECT_EQ(target.seen.size(), 1u);
}

// Without an X connection the global key cannot be had: registering says so and
// nothing breaks.
TEST(GlobalHotKeyWithoutX, RegisteringFails) {
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    std::unique_ptr<platform::GlobalHotKey> key = platform::makeGlobalHotKey();
    EXPECT_FALSE(key->registerKey());
    EXPECT_FALSE(key->registerKey());
}

}  // namespace
