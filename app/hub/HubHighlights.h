#pragma once

#include <QObject>
#include "detail/HighlightsPage.h"

#include <QPointer>

class QWidget;

namespace lumera {

class HubController;
class HubModel;

// Puts the highlights page over the centre column while the place is the highlights, and
// takes it away on every other place.
class HubHighlights : public QObject {
    Q_OBJECT
public:
    HubHighlights(HubModel& model, HubController& actions, QWidget* centre);

    HighlightsPage* page() const { return shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    HubModel& model;
    HubController& actions;
    QPointer<QWidget> centre;
    QPointer<HighlightsPage> shown;
};

} // namespace lumera
