#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <memory>

#include "executor/hold_space.h"
#include "executor/key_log_view.h"
#include "platform/precise_wait.h"
#include "platform/webview_key_sender.h"
#include "support/recording_ui.h"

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
    platform::WebViewKeySender keys{&page->view};
    platform::HoldCanceller canceller;
    platform::PreciseWaiter waiter{canceller};
};

TEST_F(HoldViewTest, OneHoldGivesOneKeydownAndOneKeyupThatFarApart) {
    executor::holdSpace(ui, keys, waiter, 300ms);

    const QList<PageKey> k = page->keys(2);
    ASSERT_EQ(k.size(), 2);
    expectSpace(k[0], "keydown");
    expectSpace(k[1], "keyup");
    const double held = k[1].timeStamp - k[0].timeStamp;
    EXPECT_GE(held, 299.0);
    EXPECT_LE(held, 340.0);
    // No stray key arrives later.
    EXPECT_EQ(page->keys(3, 300).size(), 2);
}

TEST_F(HoldViewTest, NestedHoldReleasesFirstThenTheOuterReleasesOnTime) {
    QTimer::singleShot(100, [&] { executor::holdSpace(ui, keys, waiter, 200ms); });
    executor::holdSpace(ui, keys, waiter, 600ms);

    const QList<PageKey> k = page->keys(4);
    ASSERT_EQ(k.size(), 4);
    expectSpace(k[0], "keydown");
    expectSpace(k[1], "keydown");
    expectSpace(k[2], "keyup");
    expectSpace(k[3], "keyup");
    EXPECT_NEAR(k[1].timeStamp - k[0].timeStamp, 100.0, 40.0);
    EXPECT_GE(k[2].timeStamp - k[1].timeStamp, 199.0);
    EXPECT_LE(k[2].timeStamp - k[1].timeStamp, 240.0);
    EXPECT_GE(k[3].timeStamp - k[0].timeStamp, 599.0);
    EXPECT_LE(k[3].timeStamp - k[0].timeStamp, 640.0);
}

TEST_F(HoldViewTest, CancelledHoldEndsAtOnceAndStillReleases) {
    QTimer::singleShot(100, [&] { canceller.cancel(); });
    executor::holdSpace(ui, keys, waiter, 5000ms);

    const QList<PageKey> k = page->keys(2);
    ASSERT_EQ(k.size(), 2);
    expectSpace(k[0], "keydown");
    expectSpace(k[1], "keyup");
    // Released well short of the 5 s asked for (how soon is the benchmark's business).
    EXPECT_LT(k[1].timeStamp - k[0].timeStamp, 4000.0);

    // The program is closing: a hold that starts now ends at once, released too.
    executor::holdSpace(ui, keys, waiter, 5000ms);
    const QList<PageKey> again = page->keys(4);
    ASSERT_EQ(again.size(), 4);
    expectSpace(again[2], "keydown");
    expectSpace(again[3], "keyup");
    EXPECT_LT(again[3].timeStamp - again[2].timeStamp, 4000.0);
}

TEST_F(HoldViewTest, EventsKeepBeingHandledDuringTheHold) {
    QElapsedTimer clock;
    QList<qint64> ticks;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks << clock.elapsed(); });
    clock.start();
    timer.start();
    executor::holdSpace(ui, keys, waiter, 300ms);
    const qint64 end = clock.elapsed();
    timer.stop();

    // Ticks arrive all through the hold, not in a burst at its end.
    ASSERT_GE(ticks.size(), 15);
    EXPECT_LT(ticks.first(), 60);
    for (int i = 1; i < ticks.size(); ++i) {
        EXPECT_LT(ticks[i] - ticks[i - 1], 60) << "gap before tick " << i;
    }
    EXPECT_GE(end, 300);
}

// The waiter alone: it never returns before its time, and not much after it.
TEST(PreciseWaiterTest, ReturnsNotBeforeTheDeadline) {
    platform::HoldCanceller canceller;
    platform::PreciseWaiter waiter(canceller);
    for (const std::chrono::nanoseconds d :
         {0ns, std::chrono::nanoseconds(500us), std::chrono::nanoseconds(1500us),
          std::chrono::nanoseconds(2ms), std::chrono::nanoseconds(37ms)}) {
        const auto start = std::chrono::steady_clock::now();
        waiter.waitWhilePumping(d);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, d) << d.count();
        EXPECT_LT(took, d + 50ms) << d.count();
    }
}

}  // namespace
