#include "figures/web/WebFigureEngine.h"

#include "figures/web/WebFigureProfile.h"

#include <QLoggingCategory>
#include <QQuickWindow>
#include <QWebEngineUrlScheme>

namespace lumera {

namespace {

void registerScheme(const QByteArray& name) {
    if (!QWebEngineUrlScheme::schemeByName(name).name().isEmpty()) return;
    QWebEngineUrlScheme made(name);
    made.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    made.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(made);
}

QLoggingCategory::CategoryFilter shownBefore = nullptr;

// The engine's report of its set-up reads the desktop's shared GL context without asking
// whether there is one, and there is none when the engine is loaded late.
void withoutSetUpReport(QLoggingCategory* category) {
    if (shownBefore) shownBefore(category);
    if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0) category->setEnabled(QtInfoMsg, false);
}

// Pages only ever load from our scheme, so every road to the network is closed in the engine
// itself, not only by the request interceptor, which never sees WebRTC, WebTransport or a
// preconnect: WebRTC sends no UDP but through a proxy, the proxy is one whose name never
// resolves (for loopback too, which skips a proxy by default), and no name or address
// resolves, so no socket of the network stack connects anywhere. The sandbox stays as it is.
constexpr const char* closedRoads =
    " --force-webrtc-ip-handling-policy=disable_non_proxied_udp"
    " --proxy-server=http://nowhere.invalid:9 --proxy-bypass-list=<-loopback>"
    " --host-resolver-rules=\"MAP * ~NOTFOUND\"";
constexpr const char* switchesVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

// The engine reads its switches from this variable once, when its first profile starts it.
// Ours follow any the user gave, so that ours win; the variable is put back afterwards, so
// that the programs the application runs never see it.
class ClosedRoads {
public:
    ClosedRoads() : had(qEnvironmentVariableIsSet(switchesVariable)), given(qgetenv(switchesVariable)) {
        qputenv(switchesVariable, given + closedRoads);
    }
    ~ClosedRoads() {
        if (had)
            qputenv(switchesVariable, given);
        else
            qunsetenv(switchesVariable);
    }
    ClosedRoads(const ClosedRoads&) = delete;
    ClosedRoads& operator=(const ClosedRoads&) = delete;

private:
    const bool had;
    const QByteArray given;
};

} // namespace

WebFigureEngine::WebFigureEngine() {
    shownBefore = QLoggingCategory::installFilter(withoutSetUpReport);
    // Loaded after the application object, the engine finds no shared GL context and
    // composites its pages in software; its views show them with Qt Quick's software
    // renderer to match.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

FigureEngineProfile* WebFigureEngine::profile(FigureEngineProfile::Rules rules) {
    registerScheme(rules.scheme.toUtf8());
    const ClosedRoads closed;
    return new WebFigureProfile(std::move(rules));
}

} // namespace lumera
