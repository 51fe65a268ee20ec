#pragma once

#include "figures/FigureEngine.h"

#include <QObject>

namespace lumera {

// The module's entry: the first profile registers its scheme, which the engine accepts
// only until it has started.
class WebFigureEngine : public QObject, public FigureEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LumeraFigureEngine_iid)
    Q_INTERFACES(lumera::FigureEngine)
public:
    WebFigureEngine();
    FigureEngineProfile* profile(FigureEngineProfile::Rules rules) override;
};

} // namespace lumera
