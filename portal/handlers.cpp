#include "portal/handlers.h"

#include <QByteArray>
#include <QDir>
#include <QUrl>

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

bool writeToFolder(const PortalServices& services, const QString& path, const QByteArray& data) {
    return platform::ensurePrivateFolder(services.folder) && platform::writePrivateFile(path, data);
}

// Shown when the game page could not be saved: nothing else is shown in its place.
const QString kPageNotSaved = QStringLiteral("游戏页面保存失败.");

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
    if (services.http.isCancelled()) {
        return;  // the window was closed meanwhile: nothing more to show
    }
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
    // A dump that cannot be written is ignored: the test runs on the answer in memory.
    writeToFolder(services, loginDumpPath(services), answer);
    return containsLoginMarker(view(answer));
}

void enterGamePage(platform::Ui& ui, const PortalState& state, PortalServices& services) {
    const std::string portal = host(services.gamePortalHost);
    const QByteArray first =
        services.http.fetchPage(bytes(firstEntryUrl(portal, state.serverNumber)));
    const std::string token = cutEntryToken(view(first));
    QUrl origin;
    const QByteArray game =
        services.http.fetchPage(bytes(secondEntryUrl(portal, token, state.serverNumber)), &origin);
    if (services.http.isCancelled()) {
        return;  // the window was closed meanwhile
    }
    const QString path = gamePagePath(services);
    const QByteArray page = bytes(removeGameFrame(view(game)));
    // The view gets the page only once it is saved, and never whatever else may lie
    // under that name.
    if (!writeToFolder(services, path, page)) {
        ui.messageBox(kPageNotSaved);
        return;
    }
    if (services.beforeShowingPage) {
        services.beforeShowingPage();
    }
    if (services.http.isCancelled()) {
        return;
    }
    ui.showSavedPage(Control::GameView, page, origin, path);
    ui.focusGameView();
}

void onServerSelected(platform::Ui& ui, PortalState& state) {
    state.serverNumber =
        ui.itemValue(Control::ServerGroupList, ui.currentIndex(Control::ServerGroupList));
    ui.setFocus(Control::UserNameBox);
}

void removeLoginFiles(const PortalServices& services) {
    platform::removePrivateFile(gamePagePath(services));
    platform::removePrivateFile(loginDumpPath(services));
}

}  // namespace portal
