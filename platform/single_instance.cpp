#include "platform/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

#include "platform/private_files.h"

#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// A running copy takes the connection and answers at once; one that does neither
// within these times is not running (its socket is a stale file, or a process that
// only listens has the name).
constexpr int kConnectMs = 500;
constexpr int kAnswerMs = 1000;
// What a running copy answers each caller with.
constexpr char kAnswer = 'M';
constexpr int kMaxNameLength = 64;

QString sanitised(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
        out += plain ? c : u'_';
    }
    return out.left(kMaxNameLength);
}

// The user the process at the other end of a local socket runs as; -1 when unknown.
qint64 peerUid(qintptr descriptor) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (descriptor < 0 ||
        ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return -1;
    }
    return credentials.uid;
}

bool isThisUser(qintptr descriptor) {
    return peerUid(descriptor) == qint64(::geteuid());
}

}  // namespace

QString instanceSocketName(const QString& platformName, const QString& display,
                           const QString& waylandDisplay) {
    if (platformName.startsWith(QStringLiteral("wayland"))) {
        // Without WAYLAND_DISPLAY a client connects to "wayland-0".
        const QString name =
            waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay;
        return QStringLiteral("instance-") + sanitised(QStringLiteral("wayland-") + name);
    }
    // host:display.screen -> host:display
    QString x = display;
    static const QRegularExpression screen(QStringLiteral("(:\\d+)\\.\\d+$"));
    x.replace(screen, QStringLiteral("\\1"));
    return QStringLiteral("instance-") + sanitised(QStringLiteral("x11-") + x);
}

SingleInstance::SingleInstance(const QString& folder, const QString& name, Rendezvous rendezvous,
                               QObject* parent)
    : QObject(parent), folder_(folder), name_(name), rendezvous_(rendezvous) {
    outcome_ = rendezvous == Rendezvous::Abstract ? claimAbstract() : claim();
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const {
    if (rendezvous_ == Rendezvous::Abstract) {
        // Anyone may bind a name in the abstract namespace: the user's id in it keeps
        // users apart, the peers' credentials keep others out.
        return QStringLiteral("morvath-aid-%1-%2").arg(::geteuid()).arg(name_);
    }
    return QDir(folder_).filePath(name_);
}

bool SingleInstance::askRunningCopy(QLocalSocket& running, const QString& name) {
    running.connectToServer(name);
    // The connection itself is the request; nothing is sent. Only the running
    // copy's answer counts: a listener that keeps silent must not stop the start.
    char answer = 0;
    if (running.waitForConnected(kConnectMs) && isThisUser(running.socketDescriptor()) &&
        running.waitForReadyRead(kAnswerMs) && running.read(&answer, 1) == 1 && answer == kAnswer) {
        running.disconnectFromServer();
        return true;
    }
    return false;
}

SingleInstance::Outcome SingleInstance::claimAbstract() {
    QLocalSocket running;
    running.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    if (askRunningCopy(running, socketPath())) {
        return Outcome::OtherRuns;
    }
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server_->listen(socketPath())) {
        server_.reset();
        // Taken: by a copy that started at the same moment, or by a process that is
        // no copy of this user's program; then the start goes on without the guard.
        QLocalSocket winner;
        winner.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        return askRunningCopy(winner, socketPath()) ? Outcome::OtherRuns : Outcome::Unavailable;
    }
    listenForCallers();
    return Outcome::First;
}

SingleInstance::Outcome SingleInstance::claim() {
    if (!ensurePrivateFolder(folder_)) {
        return Outcome::Unavailable;
    }
    // Two copies started at once: the lock makes "is one running, else listen" one
    // step. A lock left by a copy that died is stale and taken over.
    QLockFile lock(socketPath() + QStringLiteral(".lock"));
    if (!lock.tryLock(5000)) {
        return Outcome::Unavailable;
    }
    {
        QLocalSocket running;
        if (askRunningCopy(running, socketPath())) {
            return Outcome::OtherRuns;
        }
    }
    // Nobody answers: whatever has the name is a leftover, or a listener that is no
    // copy of the program; the name is taken over.
    QLocalServer::removeServer(socketPath());
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath())) {
        server_.reset();
        return Outcome::Unavailable;
    }
    listenForCallers();
    return Outcome::First;
}

void SingleInstance::listenForCallers() {
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            // Only this user's processes may call the window to the front.
            if (!isThisUser(peer->socketDescriptor())) {
                peer->abort();
                peer->deleteLater();
                continue;
            }
            // Nothing is read from a caller: it only asks for the window, and learns
            // that this copy runs.
            peer->write(&kAnswer, 1);
            peer->disconnectFromServer();  // once the answer is written
            if (peer->state() == QLocalSocket::UnconnectedState) {
                peer->deleteLater();
            }
            emit activationRequested();
        }
    });
}

}  // namespace platform
