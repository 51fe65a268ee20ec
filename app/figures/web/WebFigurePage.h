#pragma once

#include "figures/FigureEngine.h"

#include <QWebEngineView>

class QWebEngineProfile;

namespace lumera {

// A figure page in a web view: it goes only where its owner allows, opens no window, asks
// for nothing and hands every console line to its owner.
class WebFigurePage : public QWebEngineView, public FigureEnginePage {
public:
    WebFigurePage(QWebEngineProfile* profile, const QString& bridge, Hooks hooks, bool takesFocus,
                  QWidget* parent);

    QWidget* view() override { return this; }
    void load(const QUrl& address) override;
    void stop() override;
    QUrl address() const override;
    void evaluate(const QString& script, std::function<void(const QVariant&)> done) override;
};

} // namespace lumera
