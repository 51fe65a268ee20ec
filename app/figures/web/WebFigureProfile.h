#pragma once

#include "figures/FigureEngine.h"

class QWebEngineProfile;

namespace lumera {

// A dedicated off-the-record profile used by nothing else: its scheme handler answers as
// the rules serve, its interceptor blocks every request the rules do not let through, and
// everything a page could reach beyond its own drawing is turned off.
class WebFigureProfile : public FigureEngineProfile {
public:
    explicit WebFigureProfile(Rules rules);
    FigureEnginePage* page(QWidget* parent, FigureEnginePage::Hooks hooks, bool takesFocus) override;

private:
    QWebEngineProfile* profile = nullptr; // lives as long as the process, like its pages
    QString bridge;
};

} // namespace lumera
