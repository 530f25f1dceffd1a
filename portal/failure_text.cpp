/*
 * Words the reasons shown for failed portal requests and tells whether a host still counts as
 * unset. startLogin asks isPlaceholderHost before it sends anything; afterwards it takes
 * refusedLoginReason if the request itself succeeded, failureReason otherwise. Nothing here keeps
 * state.
 */
#include "portal/failure_text.h"

#include <QStringList>

namespace portal {

namespace {

QString peerName(Peer peer) {
    return peer == Peer::AccountService ? QStringLiteral("账号服务") : QStringLiteral("游戏门户");
}

}  // namespace

QString failureReason(net::RequestFailure failure, Peer peer, const QString& host,
                      std::chrono::milliseconds limit) {
    using F = net::RequestFailure;
    const QString who = QStringLiteral("%1（%2）").arg(peerName(peer), host);
    switch (failure) {
        case F::Unreachable:
            return QStringLiteral("无法连接%1，请检查网络，或在“设置 → 地址”中改正地址。").arg(who);
        case F::Untrusted:
            return QStringLiteral("%1的证书不受信任，连接已中止，用户名和密码都没有发出。")
                .arg(who);
        case F::NoAnswer:
            // Whole seconds, cut down: a limit of 1500 ms reads as 1.
            return QStringLiteral("%1在 %2 秒内没有给出完整的应答，请稍后再试。")
                .arg(who)
                .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
        case F::BadAnswer:
            return QStringLiteral("%1的应答不完整或无法读取，请稍后再试。").arg(who);
        case F::None:
        case F::Cancelled:
            break;
    }
    // The empty text makes twoLines drop the second line.
    return {};
}

QString refusedLoginReason() {
    return QStringLiteral("账号服务没有接受这个用户名或密码，请检查后再试。");
}

bool isPlaceholderHost(const QString& hostAndPort) {
    QString host = hostAndPort.trimmed().toLower();
    // "host:port", "[v6]:port" or a bare IPv6 address.
    if (host.startsWith(u'[')) {
        // "[::1]:8080" has its "]" at index 4, so three characters are kept: "::1".
        host = host.mid(1, host.indexOf(u']') - 1);
    } else if (host.count(u':') == 1) {
        host = host.left(host.indexOf(u':'));
    }
    // A root dot must go first, or "example.com." would match no domain below.
    if (host.endsWith(u'.')) {
        host.chop(1);
    }
    // Also reached by ":8080" and ".", which the steps above reduce to nothing.
    if (host.isEmpty()) {
        return true;
    }
    for (const char* domain : {"example.com", "example.net", "example.org", "example", "invalid"}) {
        const QString d = QString::fromLatin1(domain);
        if (host == d || host.endsWith(u'.' + d)) {
            return true;
        }
    }
    return false;
}

QString accountServiceNotSetReason() {
    return QStringLiteral("还没有设置账号服务的地址，请在“设置 → 地址”中填写后再登录。");
}

}  // namespace portal
