#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <memory>

#include "executor/hold_space.h"
#include "platform/precise_wait.h"
#include "support/key_log_view.h"
#include "support/recording_keys.h"
#include "support/recording_ui.h"
#include "ui/webview_key_sender.h"

namespace {

using namespace std::chrono_literals;
using testing_support::KeyLogView;
using testing_support::PageKey;

// Focusing the game view focuses the real web view, as the main window does.
class ViewUi : public testing_support::RecordingUi {
public:
    explicit ViewUi(QWebEngineView& view) : view_(view) {}
    void setFocus(Control c) override {
        RecordingUi::setFocus(c);
        if (c == Control::GameView) {
            view_.setFocus();
        }
    }

private:
    QWebEngineView& view_;
};

class HoldViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        page = new KeyLogView;
        loaded = page->load();
    }
    static void TearDownTestSuite() {
        delete page;
        page = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(loaded) << "test page did not load";
        page->clear();
    }

    static void expectSpace(const PageKey& k, const char* type) {
        EXPECT_EQ(k.type, QString::fromLatin1(type));
        EXPECT_EQ(k.key, QStringLiteral(" "));
        EXPECT_EQ(k.code, QStringLiteral("Space"));
        EXPECT_EQ(k.keyCode, 32);
        EXPECT_FALSE(k.repeat);
    }

    static inline KeyLogView* page = nullptr;
    static inline bool loaded = false;

    ViewUi ui{page->view};
    ui::WebViewKeySender keys{&page->view};
    platform::HoldCanceller canceller;
    platform::PreciseWaiter waiter{canceller};
};

// How long a hold lasts as the page sees it is the benchmark's business
// (bench_executor_hold); these tests check what reaches the page, in which order.
TEST_F(HoldViewTest, OneHoldGivesOneKeydownThenOneKeyup) {
    executor::holdSpace(ui, keys, waiter, 300ms);
    // A second, empty hold marks the end: a stray key from the first one would
    // reach the page before its keydown.
    executor::holdSpace(ui, keys, waiter, 0ms);

    const QList<PageKey> k = page->keys(4);
    ASSERT_EQ(k.size(), 4);
    expectSpace(k[0], "keydown");
    expectSpace(k[1], "keyup");
    expectSpace(k[2], "keydown");
    expectSpace(k[3], "keyup");
    EXPECT_GT(k[1].timeStamp, k[0].timeStamp);
}

TEST_F(HoldViewTest, NestedHoldReleasesFirstThenTheOuterReleases) {
    QStringList log;
    testing_support::RecordingKeys logged(log, &keys);
    // Starts from the outer hold's event handling.
    QTimer::singleShot(0, [&] {
        log << QStringLiteral("nested");
        executor::holdSpace(ui, logged, waiter, 200ms);
    });
    executor::holdSpace(ui, logged, waiter, 600ms);
    EXPECT_EQ(log, (QStringList{"down", "nested", "down", "up", "up"}));

    const QList<PageKey> k = page->keys(4);
    ASSERT_EQ(k.size(), 4);
    expectSpace(k[0], "keydown");
    expectSpace(k[1], "keydown");
    expectSpace(k[2], "keyup");
    expectSpace(k[3], "keyup");
}

TEST_F(HoldViewTest, CancelledHoldEndsAndStillReleases) {
    // An hour long: only the cancel can end it (else the test runs into its
    // time limit).
    QTimer::singleShot(0, [&] { canceller.cancel(); });
    executor::holdSpace(ui, keys, waiter, 1h);

    const QList<PageKey> k = page->keys(2);
    ASSERT_EQ(k.size(), 2);
    expectSpace(k[0], "keydown");
    expectSpace(k[1], "keyup");

    // The program is closing: a hold that starts now ends at once, released too.
    executor::holdSpace(ui, keys, waiter, 1h);
    const QList<PageKey> again = page->keys(4);
    ASSERT_EQ(again.size(), 4);
    expectSpace(again[2], "keydown");
    expectSpace(again[3], "keyup");
}

TEST_F(HoldViewTest, EventsKeepBeingHandledDuringTheHold) {
    QStringList log;
    testing_support::RecordingKeys logged(log, &keys);
    // A timer's ticks end the hold at the fifth: the hold can only end if events
    // are handled again and again while it lasts, not once at its end.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        log << QStringLiteral("tick");
        if (++ticks == 5) {
            canceller.cancel();
        }
    });
    timer.start();
    executor::holdSpace(ui, logged, waiter, 1h);
    timer.stop();
    EXPECT_EQ(log, (QStringList{"down", "tick", "tick", "tick", "tick", "tick", "up"}));
}

// The waiter alone: it never returns before its time.
TEST(PreciseWaiterTest, ReturnsNotBeforeTheDeadline) {
    platform::HoldCanceller canceller;
    platform::PreciseWaiter waiter(canceller);
    for (const std::chrono::nanoseconds d :
         {0ns, std::chrono::nanoseconds(500us), std::chrono::nanoseconds(1500us),
          std::chrono::nanoseconds(2ms), std::chrono::nanoseconds(37ms)}) {
        const auto start = std::chrono::steady_clock::now();
        waiter.waitWhilePumping(d);
        const auto took = std::chrono::steady_clock::now() - start;
        // On the same monotonic clock: never early, however loaded the machine.
        // (How late is bench_executor_hold's figure.)
        EXPECT_GE(took, d) << d.count();
    }
}

}  // namespace
