#include "platform/untrusted_page.h"

#include <QDesktopServices>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace platform {
namespace {

bool isWeb(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The engine turns a page handed over in memory into a data: URL, which it refuses
// beyond this length (Chromium's limit on URLs).
constexpr qsizetype kMaxUrlLength = 2 * 1024 * 1024;
const QString kHtml = QStringLiteral("text/html");

// Stands in for a window the page opens: it hands the address to the default
// browser and loads nothing itself.
class ExternalWindowPage : public QWebEnginePage {
public:
    ExternalWindowPage(QWebEngineProfile* profile, QObject* parent,
                       UntrustedPage::ExternalOpener opener)
        : QWebEnginePage(profile, parent), opener_(std::move(opener)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        // A window opened without an address starts blank; wait for a real one.
        if (!isMainFrame || url.isEmpty() || url.scheme() == QLatin1String("about")) {
            return false;
        }
        if (isWeb(url) && !handedOver_) {
            handedOver_ = true;
            opener_(url);
        }
        deleteLater();
        return false;
    }

private:
    UntrustedPage::ExternalOpener opener_;
    bool handedOver_ = false;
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
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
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
    startPage_ = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    savedFile_.clear();
    replaceWith([this, url] { setUrl(url); });
}

void UntrustedPage::replaceWith(const std::function<void()>& navigate) {
    replacing_ = true;
    navigate();
}

bool UntrustedPage::fitsInMemory(const QByteArray& html) {
    // The same encoding the engine applies; a little room is left for its prefix.
    const qsizetype length =
        QByteArrayLiteral("data:").size() + kHtml.size() + 1 + html.toPercentEncoding().size();
    return length <= kMaxUrlLength - 64;
}

void UntrustedPage::showSavedPage(const QByteArray& html, const QUrl& origin,
                                  const QString& savedPath) {
    if (fitsInMemory(html) && isWeb(origin)) {
        savedFile_.clear();
        contentPending_ = true;
        replaceWith([&] { setContent(html, kHtml, origin); });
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
    return new ExternalWindowPage(profile(), this, openExternally_);
}

}  // namespace platform
