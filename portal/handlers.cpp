#include "portal/handlers.h"

#include <QByteArray>
#include <QDir>

#include "platform/gbk.h"
#include "platform/http_client.h"
#include "platform/private_files.h"
#include "portal/entry_page.h"
#include "portal/gbk_search.h"
#include "portal/login_form.h"

namespace portal {
namespace {

using platform::Control;

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string_view view(const QByteArray& b) {
    return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
}

// Host names are ASCII (an IDN host would be given in its ACE form).
std::string host(const QString& h) {
    return h.toStdString();
}

void writeToFolder(const PortalServices& services, const QString& path, const QByteArray& data) {
    // Failures are ignored: the handler goes on with what it holds in memory.
    if (platform::ensurePrivateFolder(services.folder)) {
        platform::writePrivateFile(path, data);
    }
}

}  // namespace

QString gamePagePath(const PortalServices& services) {
    return QDir(services.folder).filePath(QStringLiteral("go.htm"));
}

QString loginDumpPath(const PortalServices& services) {
    return QDir(services.folder).filePath(QStringLiteral("aa.txt"));
}

void startLogin(platform::Ui& ui, PortalState& state, PortalServices& services) {
    const std::string name = trimSpaces(platform::toGbk(ui.text(Control::UserNameBox)));
    const std::string password = trimSpaces(platform::toGbk(ui.text(Control::PasswordBox)));
    state.loggedIn =
        submitLogin(state, services, percentEncodeText(name), percentEncodeText(password));
    if (state.loggedIn) {
        enterGamePage(ui, state, services);
    } else {
        ui.messageBox(QStringLiteral("登录失败."));
    }
}

bool submitLogin(const PortalState& state, PortalServices& services, std::string_view encodedName,
                 std::string_view encodedPassword) {
    const std::string body = loginFormBody(host(services.gamePortalHost), state.serverNumber,
                                           encodedName, encodedPassword);
    const QByteArray answer =
        services.http.postForm(bytes(loginUrl(host(services.accountServiceHost))), bytes(body));
    writeToFolder(services, loginDumpPath(services), answer);
    return containsLoginMarker(view(answer));
}

void enterGamePage(platform::Ui& ui, const PortalState& state, PortalServices& services) {
    const std::string portal = host(services.gamePortalHost);
    const QByteArray first =
        services.http.fetchPage(bytes(firstEntryUrl(portal, state.serverNumber)));
    const std::string token = cutEntryToken(view(first));
    const QByteArray game =
        services.http.fetchPage(bytes(secondEntryUrl(portal, token, state.serverNumber)));
    const QString path = gamePagePath(services);
    writeToFolder(services, path, bytes(removeGameFrame(view(game))));
    if (services.beforeShowingPage) {
        services.beforeShowingPage();
    }
    ui.setAddress(Control::GameView, path);
    ui.focusGameView();
}

void onServerSelected(platform::Ui& ui, PortalState& state) {
    state.serverNumber =
        ui.itemValue(Control::ServerGroupList, ui.currentIndex(Control::ServerGroupList));
    ui.setFocus(Control::UserNameBox);
}

void removeSavedPage(const PortalServices& services) {
    platform::removePrivateFile(gamePagePath(services));
}

}  // namespace portal
