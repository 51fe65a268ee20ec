/*
 * Sets up an in-memory browser profile whose content is answered by the owner's callbacks, then
 * makes pages on it. A request first has to pass the interceptor's test; one for the registered
 * scheme is then answered from bytes by the handler. Both callbacks are called without a check, so
 * the rules must carry them.
 */
#include "figures/web/WebFigureProfile.h"

#include "figures/web/WebFigurePage.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

namespace lumera {

namespace {

using Answer = FigureEngineProfile::Answer;

// Maps the owner's answer to the engine's: denied and missing end the job with an error, found
// falls out of the switch to the reply.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    explicit SchemeHandler(std::function<Answer(const QUrl&, const QByteArray&)> serve)
        : serve(std::move(serve)) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const Answer answer = serve(job->requestUrl(), job->requestMethod());
        switch (answer.kind) {
        case Answer::Kind::denied: return job->fail(QWebEngineUrlRequestJob::RequestDenied);
        case Answer::Kind::missing: return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        case Answer::Kind::found: break;
        }
        // The engine reads the buffer after this function has returned, so it belongs to the job
        // and goes with it.
        auto* buffer = new QBuffer(job);
        buffer->setData(answer.bytes);
        job->reply(answer.mime, buffer);
    }

private:
    std::function<Answer(const QUrl&, const QByteArray&)> serve;
};

// Stands behind the pages' own policy for every kind of request: documents, frames, scripts,
// styles, fonts, images, media, fetches, sockets.
class Interceptor : public QWebEngineUrlRequestInterceptor {
public:
    explicit Interceptor(std::function<bool(const QUrl&)> lets) : lets(std::move(lets)) {}

    // A request the test accepts is left untouched, neither redirected nor changed.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!lets(info.requestUrl())) info.block(true);
    }

private:
    std::function<bool(const QUrl&)> lets;
};

void lockDown(QWebEngineSettings* settings) {
    using S = QWebEngineSettings;
    for (auto off : {S::JavascriptCanOpenWindows, S::JavascriptCanAccessClipboard, S::JavascriptCanPaste,
                     S::LocalStorageEnabled, S::LocalContentCanAccessRemoteUrls,
                     S::LocalContentCanAccessFileUrls, S::PluginsEnabled, S::AutoLoadIconsForPage,
                     S::ErrorPageEnabled, S::PdfViewerEnabled, S::DnsPrefetchEnabled,
                     S::NavigateOnDropEnabled, S::FocusOnNavigationEnabled, S::ScreenCaptureEnabled,
                     S::AllowWindowActivationFromJavaScript, S::HyperlinkAuditingEnabled,
                     S::WebGLEnabled, S::XSSAuditingEnabled, S::SpatialNavigationEnabled,
                     S::TouchIconsEnabled, S::AllowGeolocationOnInsecureOrigins,
                     S::AllowRunningInsecureContent, S::WebRTCPublicInterfacesOnly})
        settings->setAttribute(off, off == S::WebRTCPublicInterfacesOnly);
    // The bridge script and evaluate() depend on JavaScript.
    settings->setAttribute(S::JavascriptEnabled, true);
    settings->setAttribute(S::PlaybackRequiresUserGesture, true);
    settings->setAttribute(S::ShowScrollBars, false);
}

} // namespace

WebFigureProfile::WebFigureProfile(Rules rules) : bridge(rules.bridge) {
    profile = new QWebEngineProfile(); // no storage name: nothing is kept on disk
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    auto* handler = new SchemeHandler(std::move(rules.serve));
    // The profile does not take ownership of a handler or interceptor installed on it, so both are
    // made its children and live as long as it does.
    handler->setParent(profile);
    auto* interceptor = new Interceptor(std::move(rules.lets));
    interceptor->setParent(profile);
    profile->installUrlSchemeHandler(rules.scheme.toUtf8(), handler);
    profile->setUrlRequestInterceptor(interceptor);
    // Set on the profile, these become the defaults of the pages made with it, so page() has
    // nothing to repeat.
    lockDown(profile->settings());
}

// The pages share this profile, and with it the memory cache, handler and interceptor. The widget
// parent owns the new page.
FigureEnginePage* WebFigureProfile::page(QWidget* parent, FigureEnginePage::Hooks hooks, bool takesFocus) {
    return new WebFigurePage(profile, bridge, std::move(hooks), takesFocus, parent);
}

} // namespace lumera
