/*
 * Derives the import strip's buttons from the queue's state and stores what the strips show,
 * signalling only real changes.
 */
#include "hub/ColumnStrips.h"

namespace lumera {

ImportStripControls ImportStripControls::of(const ImportStripState& state) {
    ImportStripControls controls;
    controls.spinner = state.running;
    // Chosen apart from running: two failures in a running queue with the list closed give the
    // spinner, the failed toggle and Stop together.
    if (!state.failures.empty())
        controls.listToggle = state.showsList ? ListToggle::hide : ListToggle::failed;
    if (state.running) {
        controls.stop = state.stopping ? QStringLiteral("Stopping") : QStringLiteral("Stop");
        controls.stopEnabled = !state.stopping;
    } else {
        controls.resume = state.pendingOrStopped >= 1;
        controls.clear = true;
    }
    return controls;
}

void ColumnStrips::setNotice(const std::optional<QString>& notice, bool progress) {
    // Both parts are compared, so the same text turning from progress into a notice still signals.
    if (notice == notice_ && progress == noticeIsProgress_) return;
    notice_ = notice;
    noticeIsProgress_ = progress;
    emit noticeChanged();
}

void ColumnStrips::setImports(const ImportStripState& state) {
    if (state == imports_) return;
    imports_ = state;
    emit importsChanged();
}

void ColumnStrips::setSecretHolds(const QHash<QUuid, QStringList>& holds) {
    if (holds == secretHolds_) return;
    secretHolds_ = holds;
    emit secretHoldsChanged();
}

} // namespace lumera
