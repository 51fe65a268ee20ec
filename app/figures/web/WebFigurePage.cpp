/*
 * Wraps a web engine page whose overrides refuse what a page might ask of the user or the
 * application, and forwards its events to the owner's hooks. The view builds the page with the
 * bridge script already in place, so load() must come after construction but needs no other
 * set-up. Hooks may be left empty: an empty one is skipped, and without an allows hook no
 * navigation is accepted.
 */
#include "figures/web/WebFigurePage.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace lumera {

namespace {

class LockedPage : public QWebEnginePage {
public:
    LockedPage(QWebEngineProfile* profile, const QString& bridge, FigureEnginePage::Hooks hooks,
               QObject* parent)
        : QWebEnginePage(profile, parent), hooks(std::move(hooks)) {
        // Answered at once with a denial, so no request is left waiting for a prompt.
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, Feature feature) {
                    setFeaturePermission(origin, feature, PermissionDeniedByUser);
                });
        QWebEngineScript script;
        script.setName(QStringLiteral("figure-bridge"));
        // Runs before the page's own scripts and in their world, so they find what the bridge
        // defines. Subframes do not get it.
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        script.setSourceCode(bridge);
        scripts().insert(script);
    }

    const FigureEnginePage::Hooks hooks;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        // load() arrives as a typed navigation. Link clicks, form posts, reloads and history steps
        // have other types and are refused before the hook is asked, as is any frame inside the
        // page.
        return isMainFrame && (type == NavigationTypeTyped || type == NavigationTypeOther) &&
               hooks.allows && hooks.allows(url);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override {
        return {};
    }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& text, int,
                                  const QString&) override {
        if (hooks.logged) hooks.logged(text);
    }
};

} // namespace

WebFigurePage::WebFigurePage(QWebEngineProfile* profile, const QString& bridge, Hooks hooks,
                             bool takesFocus, QWidget* parent)
    : QWebEngineView(parent) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setFocusPolicy(takesFocus ? Qt::ClickFocus : Qt::NoFocus);
    auto* made = new LockedPage(profile, bridge, hooks, this);
    made->setBackgroundColor(Qt::transparent);
    // The success flag is dropped, so the hook also runs after a load that failed.
    connect(made, &QWebEnginePage::loadFinished, this, [loaded = hooks.loaded] {
        if (loaded) loaded();
    });
    connect(made, &QWebEnginePage::renderProcessTerminated, this, [ended = hooks.ended] {
        if (ended) ended();
    });
    setPage(made);
}

void WebFigurePage::load(const QUrl& address) { page()->load(address); }

void WebFigurePage::stop() { page()->triggerAction(QWebEnginePage::Stop); }

QUrl WebFigurePage::address() const { return page()->url(); }

// The result comes back later through the callback, not on return; with an empty callback the
// script still runs and its value is dropped.
void WebFigurePage::evaluate(const QString& script, std::function<void(const QVariant&)> done) {
    page()->runJavaScript(script, [done = std::move(done)](const QVariant& value) {
        if (done) done(value);
    });
}

} // namespace lumera
