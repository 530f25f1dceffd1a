#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

#include <chrono>
#include <functional>

class QWebEngineView;

namespace net {

// The page of every web view in the program. What it shows comes from the game
// portal over plain HTTP, so anyone on the way can change it: it is hostile content.
// - It cannot read local files, and navigates only to http and https addresses,
//   besides the bundled start page and the saved page it was told to show.
// - Every permission it asks for (camera, microphone, location, notifications,
//   screen sharing, file system, protocol handlers) is denied; it cannot use the
//   clipboard.
// - Downloads are refused.
// - A window it opens goes to the user's default browser (http and https only),
//   never into a second view with this program's rights, and only when the user
//   clicked in the page: one address per click. A window opened without an address
//   waits for one for a second at most, few wait at once, and all are closed when
//   the view shows another page (script the opener wrote into them stops there).
// - File pickers (<input type=file>, showOpenFilePicker and the like) are refused
//   without a dialog: a click or the program's own SPACE presses would open one.
// - Script dialogs and console messages are swallowed: the view stays a plain game
//   surface. A page the program shows replaces the current one whatever that page
//   says: its "leave this page?" prompt cannot keep it, nor can a script that never
//   returns (in its unload handlers, or on a timer): a renderer that neither shows
//   the new page nor answers within a short grace is ended, and the page is shown
//   in a fresh one.
class UntrustedPage : public QWebEnginePage {
    Q_OBJECT
public:
    using ExternalOpener = std::function<void(const QUrl&)>;

    explicit UntrustedPage(QObject* parent = nullptr);
    UntrustedPage(QWebEngineProfile* profile, QObject* parent);

    // What opens a window the page asks for; the desktop's default browser unless
    // set (tests record the address instead).
    void setExternalOpener(ExternalOpener opener) { openExternally_ = std::move(opener); }

    // How long a window opened without an address may wait for one (a second unless
    // set; tests shorten or lengthen it).
    void setBlankWindowLifetime(std::chrono::milliseconds lifetime) { blankLifetime_ = lifetime; }

    // Windows opened without an address that may wait at once; more are refused.
    static constexpr int kMaxWaitingWindows = 4;

    // Shows the bundled start page, the one address outside the web the page may
    // show (with any query).
    void showStartPage(const QUrl& url);

    // Shows `html`, saved at `savedPath`, as a page of `origin`: it gets that origin's
    // cookies, its relative links resolve against it, and it has no access to local
    // files. A page too large to hand over in memory (or one whose origin is not an
    // http or https address) is shown from the saved file instead: local files stay
    // out of its reach, but to the engine it is then a page of no site, so relative
    // links point at local files (refused), and cookies that its requests receive
    // are not kept. (A page shown from memory that reloads itself gets its origin's
    // address afresh from the network, as a browser would.)
    void showSavedPage(const QByteArray& html, const QUrl& origin, const QString& savedPath);

    // Whether `html` is small enough to be shown with its origin from memory.
    static bool fitsInMemory(const QByteArray& html);

    // How long the page being replaced may keep its renderer busy (the grace), and
    // then how long that renderer has to answer before it is ended.
    static constexpr int kReplaceGraceMs = 1000;
    static constexpr int kAnswerGraceMs = 1000;

signals:
    // The page being replaced kept its renderer busy past the grace: that renderer
    // was ended and the program's page is shown in a new one.
    void unresponsivePageEnded();
    // The page's renderer ended by itself (it crashed, or the system ended it for
    // the memory it took): the view shows nothing until the next page.
    void rendererEnded();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

    // Every file picker is refused without showing a dialog.
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override {
        return {};
    }
    // Notes the user's clicks in the view that shows this page.
    bool eventFilter(QObject* watched, QEvent* event) override;

    void javaScriptAlert(const QUrl&, const QString&) override {}
    // The engine asks here both for the page's own confirm() and for its prompt on
    // leaving; both are declined, except while the program itself replaces the page.
    bool javaScriptConfirm(const QUrl&, const QString&) override { return replacing_; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

private:
    void applyPolicy();
    void onNewWindow(QWebEngineNewWindowRequest& request);
    // One address may go to the browser for each click; false when none is left.
    bool takeClick();
    void closeWaitingWindows();

    bool clickUnused_ = false;  // a click in the view that no window has used yet
    std::chrono::milliseconds blankLifetime_{1000};
    QList<QPointer<QWebEnginePage>> waitingWindows_;
    // Starts a navigation of the program's own, which the current page cannot refuse
    // nor hold up.
    void replaceWith(std::function<void()> navigate);
    // After the grace: a renderer that has not shown the new page and does not answer
    // is ended, and `navigate` runs again once it is gone.
    void checkReplacement(int generation, const std::function<void()>& navigate);

    ExternalOpener openExternally_;
    QUrl startPage_;
    QUrl savedFile_;               // the saved page, when shown from its file
    bool contentPending_ = false;  // a page handed over in memory is on its way
    bool replacing_ = false;       // the program's navigation has not started yet
    int replaceGeneration_ = 0;    // counts the program's navigations
    bool shownSinceReplace_ = false;
    std::function<void()> afterRendererEnds_;
};

// The untrusted page `view` shows, or null while it shows none. Unlike
// QWebEngineView::page() it never gives the view a default page, which would
// follow none of the rules above.
UntrustedPage* untrustedPageOf(const QWebEngineView* view);

}  // namespace net
