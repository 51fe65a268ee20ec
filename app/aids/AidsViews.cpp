/*
 * Builds the aids' widgets behind the ReaderAidsViews interface, so its callers handle plain
 * QWidgets. Each widget belongs to the parent passed in, or to the caller when that is null.
 */
#include "aids/AidsViews.h"

#include "aids/AidsButton.h"
#include "aids/AidsRail.h"
#include "aids/GuidePaceControls.h"
#include "aids/SpeedReadView.h"

namespace lumera {

// Built on the first call and shared from then on; it holds no state.
const AidsViews& AidsViews::shared() {
    static const AidsViews views;
    return views;
}

QWidget* AidsViews::rail(ReaderSession& session, bool row, QWidget* parent) const {
    return new AidsRail(session, row, parent);
}

QWidget* AidsViews::aidsButton(ReaderSession& session, QWidget* parent) const {
    return new AidsButton(session, parent);
}

QWidget* AidsViews::paceControls(ReaderSession& session, QWidget* parent) const {
    return new GuidePaceControls(session, parent);
}

QWidget* AidsViews::speedStage(ReaderSession& session, QWidget* parent) const {
    return new SpeedReadView(session, parent);
}

} // namespace lumera
