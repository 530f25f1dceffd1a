// Real-time holds through the desktop's real-time service, against a double of
// RealtimeKit on a private bus that answers only when told: no raise waits for
// the service, a grant that lands during a hold counts from then on, one that
// lands after it is undone, and a refusal at the start is asked again. Granting
// changes this test thread's scheduling, which needs root for the double.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <sched.h>
#include <unistd.h>

#include <memory>

#include "platform/thread_priority.h"
#include "support/wait.h"

namespace {

using testing_support::waitFor;

bool threadIsRealtime() {
    const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

// One private bus for the whole program, as its system bus: the process keeps its
// first system bus connection.
class PrivateBus : public ::testing::Environment {
public:
    void SetUp() override {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted(10000)) << "dbus-daemon is missing";
        ASSERT_TRUE(waitFor([&] { return daemon_.canReadLine(); }, 10000));
        const QByteArray address = daemon_.readLine().trimmed();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    }
    void TearDown() override {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }

private:
    QProcess daemon_;
};

const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

class RealtimeKitHolds : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "the double grants real-time scheduling only as root";
        }
    }
    void TearDown() override {
        priority.reset();
        if (kit.state() != QProcess::NotRunning) {
            kit.closeWriteChannel();
            kit.waitForFinished(5000);
        }
        // Whatever failed, the test thread leaves ordinary.
        const sched_param ordinary{};
        sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &ordinary);
        sched_setscheduler(0, SCHED_OTHER, &ordinary);
    }

    void startKit(const QStringList& args) {
        kit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kit.start(QStringLiteral(REALTIME_KIT_DOUBLE), args);
        ASSERT_TRUE(kit.waitForStarted(10000));
        ASSERT_TRUE(seen(QStringLiteral("ready")));
    }

    // Waits for the double's next line to be `line`, handling events meanwhile. The
    // wait sleeps between events rather than spins: this thread may be real-time by
    // then, and a real-time thread that spins starves the double and is put back by
    // its CPU-time limit.
    bool seen(const QString& line) {
        QElapsedTimer waited;
        waited.start();
        QTimer wake;  // bounds each sleep, so the time limit holds
        wake.start(100);
        while (!kit.canReadLine() && waited.elapsed() < 15000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        if (!kit.canReadLine()) {
            last = QStringLiteral("(nothing)");
            return false;
        }
        last = QString::fromUtf8(kit.readLine().trimmed());
        return last == line;
    }

    void release() {
        kit.write("release\n");
        kit.waitForBytesWritten(5000);
    }

    // Lets every answer the double has sent so far reach its handler: the bus
    // keeps one connection's messages in order, so once a later call of this
    // thread has its reply, the earlier answers are queued here.
    static void settle() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.RealtimeKit1"),
            QStringLiteral("/org/freedesktop/RealtimeKit1"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.RealtimeKit1")
            << QStringLiteral("MaxRealtimePriority");
        QDBusConnection::systemBus().call(get, QDBus::Block, 5000);
        waitFor(testing_support::postedEventsHandled());
    }

    QProcess kit;
    QString last;
    std::unique_ptr<platform::ThreadPriority> priority;
};

TEST_F(RealtimeKitHolds, NoRaiseWaitsAndALateGrantCountsFromItsArrival) {
    ASSERT_NO_FATAL_FAILURE(startKit({QStringLiteral("--hold")}));
    priority = platform::makeRealtimePriority(platform::RealtimeWays::ServiceOnly);
    // Asked at the start, in the background; the answer is held back.
    ASSERT_TRUE(seen(QStringLiteral("request 1"))) << last.toStdString();

    // The first hold starts while the service has not answered: it does not wait
    // (the double answers only when told, so a raise that waited would never
    // return), and runs at the thread's own priority until the grant.
    EXPECT_FALSE(priority->raise());
    EXPECT_FALSE(threadIsRealtime());
    release();
    ASSERT_TRUE(seen(QStringLiteral("granted 1"))) << last.toStdString();
    settle();
    EXPECT_TRUE(threadIsRealtime()) << "a grant during the hold counts from its arrival";
    priority->restore();
    EXPECT_FALSE(threadIsRealtime());
}

TEST_F(RealtimeKitHolds, AGrantAfterTheHoldIsUndoneAndTheNextHoldAsksAgain) {
    ASSERT_NO_FATAL_FAILURE(startKit({QStringLiteral("--hold")}));
    priority = platform::makeRealtimePriority(platform::RealtimeWays::ServiceOnly);
    ASSERT_TRUE(seen(QStringLiteral("request 1"))) << last.toStdString();
    // The start's question is answered outside any hold: undone.
    release();
    ASSERT_TRUE(seen(QStringLiteral("granted 1"))) << last.toStdString();
    settle();
    EXPECT_FALSE(threadIsRealtime()) << "real-time outside a hold after the start's grant";

    // A hold that ends before its grant lands: the grant is undone.
    EXPECT_FALSE(priority->raise());
    ASSERT_TRUE(seen(QStringLiteral("request 2"))) << last.toStdString();
    priority->restore();
    release();
    ASSERT_TRUE(seen(QStringLiteral("granted 2"))) << last.toStdString();
    settle();
    EXPECT_FALSE(threadIsRealtime()) << "real-time after the hold ended";

    // The next hold asks again and is real-time once the grant lands.
    priority->raise();
    ASSERT_TRUE(seen(QStringLiteral("request 3"))) << last.toStdString();
    release();
    ASSERT_TRUE(seen(QStringLiteral("granted 3"))) << last.toStdString();
    settle();
    EXPECT_TRUE(threadIsRealtime());
    priority->restore();
    EXPECT_FALSE(threadIsRealtime());
}

// Standard error of this process while it lives, read back whole.
class CapturedStderr {
public:
    CapturedStderr() {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~CapturedStderr() { restore(); }
    QByteArray text() {
        restore();
        QFile f(file_.fileName());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

TEST_F(RealtimeKitHolds, ARefusalAtTheStartIsAskedAgainAndTheStateToldOnce) {
    struct Case {
        int refusals;
        const char* lastAnswer;
        const char* told;
    } cases[] = {
        {2, "granted 3", "key holds at real-time priority through RealtimeKit\n"},
        {3, "refused 3", "key holds at ordinary priority: refused by the test\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusals);
        ASSERT_NO_FATAL_FAILURE(
            startKit({QStringLiteral("--refuse"), QString::number(c.refusals)}));
        CapturedStderr err;
        priority = platform::makeRealtimePriority(platform::RealtimeWays::ServiceOnly);
        for (int n = 1; n <= 2; ++n) {
            ASSERT_TRUE(seen(QStringLiteral("request %1").arg(n))) << last.toStdString();
            ASSERT_TRUE(seen(QStringLiteral("refused %1").arg(n))) << last.toStdString();
        }
        ASSERT_TRUE(seen(QStringLiteral("request 3"))) << last.toStdString();
        ASSERT_TRUE(seen(QString::fromUtf8(c.lastAnswer))) << last.toStdString();
        settle();
        EXPECT_FALSE(threadIsRealtime());
        // A later hold tells nothing more.
        priority->raise();
        ASSERT_TRUE(seen(QStringLiteral("request 4"))) << last.toStdString();
        ASSERT_TRUE(seen(QStringLiteral("granted 4"))) << last.toStdString();
        settle();
        priority->restore();
        EXPECT_EQ(err.text(), QByteArray(c.told));
        TearDown();
    }
}

}  // namespace
