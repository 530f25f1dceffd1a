#include "net/untrusted_page.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineProfile>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

#include <memory>
#include <utility>

#include "platform/processes.h"

namespace net {
namespace {

// Every permission a page asks for (camera, microphone, location, notifications,
// ...) is denied without a question. Qt 6.8 asks through QWebEnginePermission and
// keeps the older signal only as deprecated.
void denyEveryPermission(QWebEnginePage* page) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QObject::connect(page, &QWebEnginePage::permissionRequested, page,
                     [](QWebEnginePermission permission) { permission.deny(); });
#else
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                         page->setFeaturePermission(origin, feature,
                                                    QWebEnginePage::PermissionDeniedByUser);
                     });
#endif
}

bool isWeb(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The engine turns a page handed over in memory into a data: URL, which it refuses
// beyond this length (Chromium's limit on URLs).
constexpr qsizetype kMaxUrlLength = 2 * 1024 * 1024;
const QString kHtml = QStringLiteral("text/html");

bool isBlank(const QUrl& url) {
    return url.isEmpty() || url.scheme() == QLatin1String("about");
}

// A window the page opened without an address: it loads nothing itself and waits
// for the address the opener gives it (window.open('') and then a location), which
// goes to the default browser when the opening click allows it. It is closed once it
// has one, when the page closes it, or when its time is up: script written into it
// by the opener must not keep running.
class WaitingWindowPage : public QWebEnginePage {
public:
    WaitingWindowPage(QWebEngineProfile* profile, QObject* parent,
                      UntrustedPage::ExternalOpener opener, bool mayOpen,
                      std::chrono::milliseconds lifetime)
        : QWebEnginePage(profile, parent), opener_(std::move(opener)), mayOpen_(mayOpen) {
        QTimer::singleShot(lifetime, this, &QObject::deleteLater);
        connect(this, &QWebEnginePage::windowCloseRequested, this, &QObject::deleteLater);
        // While it waits it runs the opener's script: it gets no more rights than the
        // page (a download nobody accepts is cancelled by the engine).
        settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        denyEveryPermission(this);
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!isMainFrame || isBlank(url)) {
            return false;
        }
        if (isWeb(url) && mayOpen_) {
            mayOpen_ = false;
            opener_(url);
        }
        deleteLater();
        return false;
    }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override {
        return {};
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }

private:
    UntrustedPage::ExternalOpener opener_;
    bool mayOpen_;
};

}  // namespace

UntrustedPage::UntrustedPage(QObject* parent) : QWebEnginePage(parent) {
    applyPolicy();
}

UntrustedPage::UntrustedPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    applyPolicy();
}

void UntrustedPage::applyPolicy() {
    openExternally_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // A saved page shown from its file still loads the game from the portal.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    // The leave prompt comes before the load starts; after that the page's own
    // confirm() is declined again.
    connect(this, &QWebEnginePage::loadStarted, this, [this] { replacing_ = false; });
    denyEveryPermission(this);
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { onNewWindow(request); });
    // The windows the old page opened belong to it.
    connect(this, &QWebEnginePage::loadStarted, this, &UntrustedPage::closeWaitingWindows);
    // A page of the program's own has shown: its renderer runs.
    connect(this, &QWebEnginePage::loadFinished, this,
            [this](bool ok) { shownSinceReplace_ = shownSinceReplace_ || ok; });
    // The renderer that held the old page is gone: the program's page goes to a new one.
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this](RenderProcessTerminationStatus status) {
                if (auto navigate = std::exchange(afterRendererEnds_, {})) {
                    QTimer::singleShot(0, this, std::move(navigate));
                } else if (status != NormalTerminationStatus) {
                    emit rendererEnded();
                }
            });
    // Clicks are told from other input where they arrive: at the view.
    QCoreApplication::instance()->installEventFilter(this);
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    // Downloads are profile-wide; this page refuses its own.
    connect(profile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) {
                if (download->page() == this) {
                    download->cancel();
                }
            });
}

void UntrustedPage::showStartPage(const QUrl& url) {
    closeWaitingWindows();
    startPage_ = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    savedFile_.clear();
    replaceWith([this, url] { setUrl(url); });
}

void UntrustedPage::replaceWith(std::function<void()> navigate) {
    replacing_ = true;
    shownSinceReplace_ = false;
    const int generation = ++replaceGeneration_;
    navigate();
    QTimer::singleShot(kReplaceGraceMs, this, [this, generation, navigate = std::move(navigate)] {
        checkReplacement(generation, navigate);
    });
}

void UntrustedPage::checkReplacement(int generation, const std::function<void()>& navigate) {
    if (generation != replaceGeneration_ || shownSinceReplace_) {
        return;
    }
    // Still not shown: slow, or held by a renderer that runs the old page's script
    // without end. Only a renderer that is alive answers this.
    const auto answered = std::make_shared<bool>(false);
    runJavaScript(QStringLiteral("0"), [answered](const QVariant&) { *answered = true; });
    QTimer::singleShot(kAnswerGraceMs, this, [this, generation, navigate, answered] {
        const qint64 pid = renderProcessPid();
        if (generation != replaceGeneration_ || shownSinceReplace_ || *answered || pid <= 0) {
            return;
        }
        afterRendererEnds_ = navigate;
        platform::endProcessNow(pid);
        emit unresponsivePageEnded();
    });
}

bool UntrustedPage::fitsInMemory(const QByteArray& html) {
    // The same encoding the engine applies; a little room is left for its prefix.
    const qsizetype length =
        QByteArrayLiteral("data:").size() + kHtml.size() + 1 + html.toPercentEncoding().size();
    return length <= kMaxUrlLength - 64;
}

void UntrustedPage::showSavedPage(const QByteArray& html, const QUrl& origin,
                                  const QString& savedPath) {
    closeWaitingWindows();
    if (fitsInMemory(html) && isWeb(origin)) {
        savedFile_.clear();
        replaceWith([this, html, origin] {
            contentPending_ = true;
            setContent(html, kHtml, origin);
        });
        return;
    }
    savedFile_ = QUrl::fromLocalFile(savedPath);
    contentPending_ = false;
    replaceWith([this] { setUrl(savedFile_); });
}

bool UntrustedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (isWeb(url)) {
        return true;
    }
    if (isMainFrame) {
        if (url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == startPage_ &&
            !startPage_.isEmpty()) {
            return true;
        }
        if (url == savedFile_ && !savedFile_.isEmpty()) {
            return true;
        }
        // The page handed over by showSavedPage, as the engine loads it.
        if (contentPending_ && url.scheme() == QLatin1String("data")) {
            contentPending_ = false;
            return true;
        }
        return false;
    }
    // An empty frame or one written by the page's own script holds nothing local.
    return url == QUrl(QStringLiteral("about:blank")) ||
           url == QUrl(QStringLiteral("about:srcdoc"));
}

QWebEnginePage* UntrustedPage::createWindow(WebWindowType) {
    // No page of the program's own: the engine then asks through newWindowRequested,
    // which says whether a user's action opened the window and where it goes.
    return nullptr;
}

void UntrustedPage::onNewWindow(QWebEngineNewWindowRequest& request) {
    const QUrl url = request.requestedUrl();
    // Without a user's action nothing opens; a window the request does not open in
    // a page is refused.
    const bool clicked = request.isUserInitiated() && takeClick();
    if (!isBlank(url)) {
        if (clicked && isWeb(url)) {
            openExternally_(url);
        }
        return;
    }
    waitingWindows_.removeIf([](const QPointer<QWebEnginePage>& w) { return w.isNull(); });
    if (waitingWindows_.size() >= kMaxWaitingWindows) {
        return;
    }
    auto* window = new WaitingWindowPage(profile(), this, openExternally_, clicked, blankLifetime_);
    waitingWindows_ << window;
    request.openIn(window);
}

bool UntrustedPage::takeClick() {
    const bool had = clickUnused_;
    clickUnused_ = false;
    return had;
}

void UntrustedPage::closeWaitingWindows() {
    for (const QPointer<QWebEnginePage>& window : std::as_const(waitingWindows_)) {
        delete window.data();
    }
    waitingWindows_.clear();
}

bool UntrustedPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress) {
        const QWebEngineView* view = QWebEngineView::forPage(this);
        if (view && type == QEvent::KeyPress && watched == view->focusProxy()) {
            // A key press (the program's own SPACE among them) lets the page act for
            // the user as well, but it opens no window: only a click does.
            clickUnused_ = false;
        }
        // A click is told where it enters the view's window: the press does not
        // always pass through the application again on its way to the view's
        // render widget (seen for a view's second page), yet the page gets it.
        if (view && type == QEvent::MouseButtonPress && watched == view->window()->windowHandle()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QWidget* target = view->window()->childAt(at);
            clickUnused_ = target && (target == view || view->isAncestorOf(target));
        }
    }
    return QWebEnginePage::eventFilter(watched, event);
}

UntrustedPage* untrustedPageOf(const QWebEngineView* view) {
    if (!view) {
        return nullptr;
    }
    // The view's page is its child; asking the view itself would create one.
    for (auto* page : view->findChildren<UntrustedPage*>(Qt::FindDirectChildrenOnly)) {
        if (QWebEngineView::forPage(page) == view) {
            return page;
        }
    }
    return nullptr;
}

}  // namespace net
