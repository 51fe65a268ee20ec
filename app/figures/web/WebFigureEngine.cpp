#include "figures/web/WebFigureEngine.h"

#include "figures/web/WebFigureProfile.h"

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

} // namespace

FigureEngineProfile* WebFigureEngine::profile(FigureEngineProfile::Rules rules) {
    registerScheme(rules.scheme.toUtf8());
    return new WebFigureProfile(std::move(rules));
}

} // namespace lumera
