#include "portal/handlers.h"

#include <QByteArray>
#include <QDir>
#include <QUrl>

#include "net/http_client.h"
#include "platform/gbk.h"
#include "platform/private_files.h"
#include "portal/entry_page.h"
#include "portal/failure_text.h"
#include "portal/gbk_search.h"
#include "portal/login_form.h"
#include "portal/portal_answer.h"

namespace portal {
namespace {

using ui::Control;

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

// The first line of a failed login; the second says why.
const QString kLoginFailed = QStringLiteral("登录失败.");
// The first line of a game page entry that reached no portal.
const QString kEntryFailed = QStringLiteral("进入游戏失败。");

QString twoLines(const QString& what, const QString& why) {
    return why.isEmpty() ? what : what + QLatin1Char('\n') + why;
}

// An entry request that got nothing from the portal: nothing can be shown. (An
// answer that broke off keeps what arrived; one refused shows as an empty page.)
bool reachedNoPortal(const net::FetchedPage& page) {
    using F = net::RequestFailure;
    return page.body.isEmpty() && (page.failure == F::Unreachable || page.failure == F::Untrusted ||
                                   page.failure == F::NoAnswer);
}

// Shown when the game page could not be saved: nothing else is shown in its place.
const QString kPageNotSaved = QStringLiteral("游戏页面保存失败。");
// Shown when an entry request was sent away from the game portal: nothing is shown.
const QString kLeftPortal = QStringLiteral("游戏页面被转到游戏门户以外的地址，已拒绝。");
// Shown when the game page is not an HTML page: nothing is shown.
const QString kNotHtml = QStringLiteral("游戏页面不是网页，已拒绝显示。");

}  // namespace

QString gamePagePath(const PortalServices& services) {
    return QDir(services.folder).filePath(QStringLiteral("go.htm"));
}

QString loginDumpPath(const PortalServices& services) {
    return QDir(services.folder).filePath(QStringLiteral("aa.txt"));
}

void startLogin(ui::Ui& ui, PortalState& state, PortalServices& services) {
    // The built-in address is a placeholder: nothing to try until the user sets it.
    if (isPlaceholderHost(services.accountServiceHost)) {
        state.loggedIn = false;
        ui.messageBox(twoLines(kLoginFailed, accountServiceNotSetReason()));
        return;
    }
    const std::string name = trimSpaces(platform::toGbk(ui.text(Control::UserNameBox)));
    const std::string password = trimSpaces(platform::toGbk(ui.text(Control::PasswordBox)));
    state.loggedIn =
        submitLogin(state, services, percentEncodeText(name), percentEncodeText(password));
    if (services.http.isCancelled()) {
        return;  // the window was closed meanwhile: nothing more to show
    }
    if (state.loggedIn) {
        enterGamePage(ui, state, services);
        return;
    }
    const net::RequestFailure failure = services.http.lastFailure();
    ui.messageBox(twoLines(
        kLoginFailed, failure == net::RequestFailure::None
                          ? refusedLoginReason()
                          : failureReason(failure, Peer::AccountService,
                                          services.accountServiceHost, services.http.deadline())));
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

void enterGamePage(ui::Ui& ui, const PortalState& state, PortalServices& services) {
    const std::string portal = host(services.gamePortalHost);
    // The redirects the client follows stay on the portal; one that does not ends
    // the entry, since its page would run with another site's rights.
    const net::FetchedPage first =
        services.http.fetch(bytes(firstEntryUrl(portal, state.serverNumber)));
    if (services.http.isCancelled()) {
        return;  // the window was closed meanwhile
    }
    if (first.leftOrigin) {
        ui.messageBox(kLeftPortal);
        return;
    }
    const auto failedEntry = [&](const net::FetchedPage& page) {
        return twoLines(kEntryFailed,
                        failureReason(page.failure, Peer::GamePortal, services.gamePortalHost,
                                      services.http.deadline()));
    };
    if (reachedNoPortal(first)) {
        ui.messageBox(failedEntry(first));
        return;
    }
    const std::string token = cutEntryToken(view(first.body));
    const net::FetchedPage game =
        services.http.fetch(bytes(secondEntryUrl(portal, token, state.serverNumber)));
    if (services.http.isCancelled()) {
        return;
    }
    if (reachedNoPortal(game)) {
        ui.messageBox(failedEntry(game));
        return;
    }
    if (game.leftOrigin || !isPortalAddress(game.url, services.gamePortalHost)) {
        ui.messageBox(kLeftPortal);
        return;
    }
    if (!isHtmlAnswer(game.contentType, game.contentDisposition)) {
        ui.messageBox(kNotHtml);
        return;
    }
    const QString path = gamePagePath(services);
    const QByteArray page = bytes(removeGameFrame(view(game.body)));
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
    ui.showSavedPage(Control::GameView, page, game.url, path);
    ui.focusGameView();
}

void onServerSelected(ui::Ui& ui, PortalState& state) {
    state.serverNumber =
        ui.itemValue(Control::ServerGroupList, ui.currentIndex(Control::ServerGroupList));
    ui.setFocus(Control::UserNameBox);
}

void removeLoginFiles(const PortalServices& services) {
    platform::removePrivateFile(gamePagePath(services));
    platform::removePrivateFile(loginDumpPath(services));
}

}  // namespace portal
