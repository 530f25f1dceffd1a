// Which portal answers the program may show: the address must be the portal's own
// origin, and the headers must say HTML (or nothing).
#include <gtest/gtest.h>

#include <optional>

#include "portal/portal_answer.h"

namespace {

TEST(PortalAddress, OnlyThePortalsSchemeHostAndPortCount) {
    const struct {
        const char* url;
        const char* portalHost;
        bool portal;
    } rows[] = {
        {"http://127.0.0.1:8080/go.xhtml?id=108", "127.0.0.1:8080", true},
        {"HTTP://Game.Example:8080/x", "game.example:8080", true},
        {"http://game.example/x", "game.example", true},
        {"http://game.example:80/x", "game.example", true},
        {"http://game.example/x", "game.example:80", true},
        {"https://127.0.0.1:8080/go.xhtml", "127.0.0.1:8080", false},
        {"http://127.0.0.1:8081/go.xhtml", "127.0.0.1:8080", false},
        {"http://127.0.0.1/go.xhtml", "127.0.0.1:8080", false},
        {"http://game.example.evil/x", "game.example", false},
        {"http://evil@game.example/x", "game.example", false},
        {"file:///tmp/go.htm", "game.example", false},
        {"data:text/html,x", "game.example", false},
        {"", "game.example", false},
    };
    for (const auto& r : rows) {
        // QUrl lowers the case of scheme and host as it parses, so the mixed-case row tests the
        // two steps together. The empty string gives an empty QUrl, which must be refused.
        EXPECT_EQ(portal::isPortalAddress(QUrl(QString::fromLatin1(r.url)),
                                          QString::fromLatin1(r.portalHost)),
                  r.portal)
            << r.url << " on " << r.portalHost;
    }
}

// The type is compared without its parameters, outer spaces or case: " Text/HTML ;charset=utf-8"
// counts as text/html. A prefix or substring search would wrongly accept "text/htmlx" or
// "text/html2; x=text/html".
TEST(HtmlAnswer, TextHtmlWithAnyParametersOrNoTypeAndNoAttachment) {
    const struct {
        // nullopt means no type was given, unlike an empty one; both pass unless the disposition
        // is an attachment.
        std::optional<QByteArray> type;
        QByteArray disposition;
        bool html;
    } rows[] = {
        {QByteArray("text/html"), {}, true},
        {QByteArray("text/html; charset=gbk"), {}, true},
        {QByteArray(" Text/HTML ;charset=utf-8"), {}, true},
        {std::nullopt, {}, true},
        {QByteArray(""), {}, true},
        {QByteArray("text/html"), "inline", true},
        {QByteArray("text/html"), "attachment; filename=\"go.htm\"", false},
        {std::nullopt, "Attachment", false},
        {QByteArray("text/plain"), {}, false},
        {QByteArray("application/octet-stream"), {}, false},
        {QByteArray("application/xhtml+xml"), {}, false},
        {QByteArray("image/svg+xml"), {}, false},
        {QByteArray("text/htmlx"), {}, false},
        {QByteArray("text/html2; x=text/html"), {}, false},
    };
    for (const auto& r : rows) {
        // Only the type may be absent and needs the check before `->`; constData() of an empty
        // QByteArray is still a valid C string.
        EXPECT_EQ(portal::isHtmlAnswer(r.type, r.disposition), r.html)
            << (r.type ? r.type->constData() : "<none>") << " / " << r.disposition.constData();
    }
}

}  // namespace
