#include "portal/portal_answer.h"

namespace portal {
namespace {

// The first ";"-separated part of a header value, without spaces around it.
QByteArray firstToken(const QByteArray& value) {
    const qsizetype end = value.indexOf(';');
    return (end < 0 ? value : value.left(end)).trimmed().toLower();
}

}  // namespace

bool isPortalAddress(const QUrl& url, const QString& gamePortalHost) {
    const QUrl portal(QStringLiteral("http://") + gamePortalHost + QLatin1Char('/'));
    return portal.isValid() && url.isValid() &&
           url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
           url.host().compare(portal.host(), Qt::CaseInsensitive) == 0 &&
           url.port(80) == portal.port(80) && url.userInfo().isEmpty();
}

bool isHtmlAnswer(const std::optional<QByteArray>& contentType,
                  const QByteArray& contentDisposition) {
    // An empty value says no more than a missing one.
    const bool html = !contentType || firstToken(*contentType).isEmpty() ||
                      firstToken(*contentType) == "text/html";
    return html && firstToken(contentDisposition) != "attachment";
}

}  // namespace portal
