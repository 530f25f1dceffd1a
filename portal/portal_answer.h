#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// What a portal answer must be before the program shows it: the portal is plain
// HTTP, so an answer may point anywhere and claim to be anything.
namespace portal {

// Whether `url` lies on the game portal's origin: scheme http, and the host and port
// of `gamePortalHost` ("host" or "host:port", port 80 when none), in any case.
bool isPortalAddress(const QUrl& url, const QString& gamePortalHost);

// Whether an answer with these headers is an HTML page for the view: a media type of
// text/html (any case, any parameters) or none at all, and not sent as an attachment.
bool isHtmlAnswer(const std::optional<QByteArray>& contentType,
                  const QByteArray& contentDisposition);

}  // namespace portal
