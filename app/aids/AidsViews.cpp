#include "aids/HubAidsViews.h"

#include "aids/GuidePaceControls.h"
#include "aids/HubAidsButton.h"
#include "aids/HubAidsRail.h"
#include "aids/SpeedReadView.h"

namespace lumera {

const HubAidsViews& HubAidsViews::shared() {
    static const HubAidsViews views;
    return views;
}

QWidget* HubAidsViews::rail(ReaderSession& session, bool row, QWidget* parent) const {
    return new HubAidsRail(session, row, parent);
}

QWidget* HubAidsViews::aidsButton(ReaderSession& session, QWidget* parent) const {
    return new HubAidsButton(session, parent);
}

QWidget* HubAidsViews::paceControls(ReaderSession& session, QWidget* parent) const {
    return new GuidePaceControls(session, parent);
}

QWidget* HubAidsViews::speedStage(ReaderSession& session, QWidget* parent) const {
    return new SpeedReadView(session, parent);
}

} // namespace lumera
