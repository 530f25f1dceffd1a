// A stand-in for RealtimeKit on the bus that DBUS_SYSTEM_BUS_ADDRESS names. (Qt
// answers Properties.GetAll for it, which the real service does not: the program
// reads the properties one by one.) It states limits and grants MakeThreadRealtime as the real
// service does (SCHED_RR with reset-on-fork on the asker's thread, which needs root here), but can
// be slow or refuse:
//
//   realtime_kit_double [--hold] [--refuse N]
//
// --hold: a request is granted and answered only when a line "release" arrives on
// standard input (one line, one request).
// --refuse N: the first N requests are refused ("refused by the test").
//
// Standard output has one line when the service is on the bus ("ready"), and one
// per request: "request N" when it arrives, then "granted N" or "refused N".
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSocketNotifier>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace {

class Kit : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.RealtimeKit1")
    Q_PROPERTY(int MaxRealtimePriority READ maxPriority)
    Q_PROPERTY(qlonglong RTTimeUSecMax READ cpuLimit)

public:
    Kit(bool hold, int refuse) : hold_(hold), refuse_(refuse) {}
    int maxPriority() const { return 20; }
    qlonglong cpuLimit() const { return 200000; }

    void release() {
        if (!held_.empty()) {
            const Request r = held_.front();
            held_.pop_front();
            answer(r);
        }
    }

public slots:
    void MakeThreadRealtime(qulonglong thread, uint priority) {
        const Request r{++count_, message(), static_cast<pid_t>(thread),
                        static_cast<int>(priority)};
        say("request", r.number);
        setDelayedReply(true);
        if (hold_) {
            held_.push_back(r);
        } else {
            answer(r);
        }
    }

private:
    struct Request {
        int number;
        QDBusMessage call;
        pid_t tid;
        int priority;
    };

    static void say(const char* what, int number) {
        std::printf("%s %d\n", what, number);
        std::fflush(stdout);
    }

    void answer(const Request& r) {
        const sched_param param{r.priority};
        if (r.number <= refuse_ ||
            syscall(SYS_sched_setscheduler, r.tid, SCHED_RR | SCHED_RESET_ON_FORK, &param) != 0) {
            say("refused", r.number);
            QDBusConnection::systemBus().send(
                r.call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                        QStringLiteral("refused by the test")));
            return;
        }
        say("granted", r.number);
        QDBusConnection::systemBus().send(r.call.createReply());
    }

    const bool hold_;
    const int refuse_;
    int count_ = 0;
    std::deque<Request> held_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool hold = false;
    int refuse = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold")) {
            hold = true;
        } else if (!std::strcmp(argv[i], "--refuse") && i + 1 < argc) {
            refuse = std::atoi(argv[++i]);
        }
    }
    Kit kit(hold, refuse);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.registerObject(
            QStringLiteral("/org/freedesktop/RealtimeKit1"), &kit,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.freedesktop.RealtimeKit1"))) {
        std::fprintf(stderr, "cannot register on the bus\n");
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string line;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char c = 0;
        if (read(STDIN_FILENO, &c, 1) != 1) {
            app.quit();  // the test is gone
            return;
        }
        if (c != '\n') {
            line += c;
        } else if (std::exchange(line, {}) == "release") {
            kit.release();
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "realtime_kit_double.moc"
