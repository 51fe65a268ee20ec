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
    return new WebFigureProfile(std::move(rules));
}

} // namespace lumera
