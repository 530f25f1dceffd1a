/*
 * Asks the service over D-Bus for its limits and for real-time scheduling of one thread. Each
 * request is built as a message and passed to send, which hands the answer to a callback from the
 * event loop. readLimits chains two such requests, the second sent only after the first gave a
 * usable number, and reports both limits together or a reason. Without a system bus it calls back
 * at once, before it returns, so its caller must be ready for that.
 */
#include "platform/posix/realtime_kit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";
constexpr const char* kInterface = "org.freedesktop.RealtimeKit1";

// Nothing waits on an answer, so the service may take long: an answer that comes
// after the time-out would make a thread real-time with nobody left to undo it.
constexpr int kAnswerTimeoutMs = 25'000;

// A property's value when it is a whole number of at least 1 ('i' or 'x').
std::optional<qint64> positive(const QDBusMessage& answer) {
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) {
        return std::nullopt;
    }
    // Get wraps the property in a D-Bus variant. An argument of another type yields an invalid
    // inner value, which the type check below turns away.
    const QVariant value = answer.arguments().front().value<QDBusVariant>().variant();
    // Checked before converting, because toLongLong would also accept other types, such as the
    // string "20".
    if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::LongLong) {
        return std::nullopt;
    }
    const qint64 n = value.toLongLong();
    return n >= 1 ? std::optional<qint64>(n) : std::nullopt;
}

QDBusMessage getProperty(const char* name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(kInterface) << QString::fromLatin1(name);
    return get;
}

QString errorOf(const QDBusMessage& answer) {
    // Falls back from the message to the error's name, then to a fixed text, so the reason is
    // never empty.
    const QString why =
        answer.errorMessage().isEmpty() ? answer.errorName() : answer.errorMessage();
    return why.isEmpty() ? QStringLiteral("the real-time service does not answer") : why;
}

// Sends `call` and hands its answer to `done` on this thread's event loop.
void send(QObject* owner, const QDBusMessage& call, std::function<void(const QDBusMessage&)> done) {
    QDBusConnection bus = QDBusConnection::systemBus();
    // Owned by `owner`: if that is destroyed first, the watcher goes too and `done` is never
    // called.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerTimeoutMs), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         // Deleted later because the watcher is still emitting the signal that
                         // runs this lambda.
                         w->deleteLater();
                         done(w->reply());
                     });
}

}  // namespace

void RealtimeKit::readLimits(std::function<void(std::optional<Limits>, QString)> done) {
    if (!QDBusConnection::systemBus().isConnected()) {
        done(std::nullopt, QStringLiteral("no system bus"));
        return;
    }
    // One property at a time: the service answers Get, not GetAll.
    send(this, getProperty("MaxRealtimePriority"),
         [this, done = std::move(done)](const QDBusMessage& first) {
             const auto priority = positive(first);
             if (!priority) {
                 // An error brings its own reason; a reply whose value is unusable, such as 0,
                 // gets the fixed text.
                 done(std::nullopt, first.type() == QDBusMessage::ErrorMessage
                                        ? errorOf(first)
                                        : QStringLiteral("the real-time service states no limits"));
                 return;
             }
             send(this, getProperty("RTTimeUSecMax"), [priority, done](const QDBusMessage& second) {
                 const auto cpu = positive(second);
                 if (!cpu) {
                     done(std::nullopt,
                          second.type() == QDBusMessage::ErrorMessage
                              ? errorOf(second)
                              : QStringLiteral("the real-time service states no limits"));
                     return;
                 }
                 done(Limits{*priority, *cpu}, {});
             });
         });
}

void RealtimeKit::makeRealtime(pid_t tid, qint64 priority, std::function<void(Answer)> done) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("MakeThreadRealtime"));
    // D-Bus matches arguments by exact type, here an unsigned 64-bit thread id and an unsigned
    // 32-bit priority, hence the casts. `priority` must already lie in the 32-bit range.
    call << static_cast<quint64>(tid) << static_cast<quint32>(priority);
    send(this, call, [done = std::move(done)](const QDBusMessage& answer) {
        if (answer.type() == QDBusMessage::ReplyMessage) {
            done({true, {}});
        } else {
            // A time-out also arrives here, as an error message made on this side.
            done({false, errorOf(answer)});
        }
    });
}

}  // namespace platform
