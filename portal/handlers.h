#pragma once

#include <QString>

#include <functional>
#include <string_view>

#include "ui/ui.h"

namespace net {
class HttpClient;
}

// The portal's event handlers: the login (the login button, Enter in the password box), the game
// page entry that follows a successful login, the server list and the end of the
// main window.
namespace portal {

struct PortalState {
    int serverNumber = 30;  // sent as decimal text in the form and the entry URLs
    bool loggedIn = false;  // outcome of the latest login attempt
};

struct PortalServices {
    net::HttpClient& http;
    // Private folder of the saved page "go.htm" and the login answer dump "aa.txt".
    QString folder;
    QString accountServiceHost;  // host[:port], HTTPS
    QString gamePortalHost;      // host[:port], HTTP
    // Runs right before the web view is pointed at the saved page (the program waits
    // there for the view's cookie store). May be empty.
    std::function<void()> beforeShowingPage;
};

QString gamePagePath(const PortalServices& services);
QString loginDumpPath(const PortalServices& services);

// Reads and trims name and password, encodes both, logs in; on success enters the
// game page, otherwise shows "登录失败." with the reason in a second line. With no
// account service set (a placeholder address) it says so and sends nothing. Once
// the HTTP client is cancelled (the window is closing) it ends quietly.
void startLogin(ui::Ui& ui, PortalState& state, PortalServices& services);

// Posts the login form, writes the answer to the dump and tests it for the marker.
// Both credentials arrive percent-encoded.
bool submitLogin(const PortalState& state, PortalServices& services, std::string_view encodedName,
                 std::string_view encodedPassword);

// Fetches the entry page, cuts the token, fetches the game page with it, saves it
// without "game_frame" and shows the saved page in the web view, with the address
// it came from as its origin. Both pages must come from the portal's own origin and
// the game page must be HTML; a page that breaks either rule, or that cannot be
// saved, is not shown: the entry fails with a message. A step that reaches no
// portal (no connection, no answer in time) ends the entry with the reason.
void enterGamePage(ui::Ui& ui, const PortalState& state, PortalServices& services);

// The server list's selection: the item's value becomes the server number (-1
// outside the list) and the user-name box gets the focus.
void onServerSelected(ui::Ui& ui, PortalState& state);

// Deletes the saved game page and the login answer dump: nothing of a login outlives
// the program. Run when the main window closes, when the program is told to end by
// a signal, and again when it ends. Files that are not there are no error.
void removeLoginFiles(const PortalServices& services);

}  // namespace portal
