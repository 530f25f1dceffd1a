/*
 * Checks typed addresses and settles which ones the program uses. The two check functions return
 * either a value or a short reason for the user, and resolveAddresses() lays the given values over
 * the build defaults without checking them again. startPageNamingScanKey() then adapts the
 * program's own page.
 */
#include "app/addresses.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace app {

Addresses resolveAddresses(const Addresses& buildDefaults, const AddressOverrides& settingsFile,
                           const AddressOverrides& commandLine) {
    Addresses a = buildDefaults;
    // The weaker source comes first, so the later one overwrites it: portal-host given in both
    // ends as the command line's, while a field set in neither keeps the default.
    for (const AddressOverrides* source : {&settingsFile, &commandLine}) {
        if (source->startPage) {
            a.startPage = *source->startPage;
        }
        if (source->accountServiceHost) {
            a.accountServiceHost = *source->accountServiceHost;
        }
        if (source->gamePortalHost) {
            a.gamePortalHost = *source->gamePortalHost;
        }
    }
    return a;
}

Checked<QUrl> checkStartPage(const QString& text) {
    if (text.isEmpty()) {
        return {{}, QStringLiteral("为空")};
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        return {{}, QStringLiteral("不是完整的网址")};
    }
    const QString scheme = url.scheme();
    const bool web = scheme == u"http" || scheme == u"https";
    // A missing scheme can end here: "example.com:80" parses with "example.com" as its scheme,
    // while "example.com" alone is relative and was refused above.
    if (!web && scheme != u"file" && scheme != u"qrc" && scheme != u"about") {
        return {{}, QStringLiteral("不支持“%1:”网址").arg(scheme)};
    }
    if (web && url.host().isEmpty()) {
        return {{}, QStringLiteral("网址缺少主机名")};
    }
    return {url, {}};
}

Checked<QString> checkHostAndPort(const QString& text) {
    // Labels of letters, digits and inner hyphens; an IPv4 address matches as well.
    static const QRegularExpression kForm(QStringLiteral(
        R"(^(?:\[([0-9A-Fa-f:.]+)\]|([A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)"
        R"((?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*))(?::([0-9]{1,5}))?$)"));
    if (text.isEmpty()) {
        return {{}, QStringLiteral("为空")};
    }
    // The pattern alone would let a final line break through, since its $ also matches just before
    // one.
    for (QChar c : text) {
        if (c.isSpace()) {
            return {{}, QStringLiteral("含有空白字符")};
        }
    }
    if (text.contains(u'/') || text.contains(u'?') || text.contains(u'#') || text.contains(u'@')) {
        return {{}, QStringLiteral("只能是主机名和端口，不能带协议、用户或路径")};
    }
    const QRegularExpressionMatch m = kForm.match(text);
    if (!m.hasMatch()) {
        return {{}, QStringLiteral("不是“主机名[:端口]”")};
    }
    if (m.captured(2).size() > 253) {
        return {{}, QStringLiteral("主机名过长")};
    }
    if (m.hasCaptured(1) &&
        QHostAddress(m.captured(1)).protocol() != QAbstractSocket::IPv6Protocol) {
        return {{}, QStringLiteral("方括号中不是 IPv6 地址")};
    }
    if (m.hasCaptured(3)) {
        const int port = m.captured(3).toInt();
        if (port < 1 || port > 65535) {
            return {{}, QStringLiteral("端口应在 1 到 65535 之间")};
        }
    }
    return {text, {}};
}

QUrl startPageNamingScanKey(const QUrl& startPage, const QString& scanKeyName) {
    if (startPage.scheme() != QLatin1String("qrc")) {
        return startPage;
    }
    QUrl named = startPage;
    // Replaces a fragment the address already had; the encoding keeps a "#" or "%" in the name
    // from being read as URL syntax.
    named.setFragment(
        QStringLiteral("scan-key=") + QString::fromLatin1(QUrl::toPercentEncoding(scanKeyName)),
        QUrl::StrictMode);
    return named;
}

}  // namespace app
