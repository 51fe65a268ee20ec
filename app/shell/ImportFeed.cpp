/*
 * Copies the state of the import queue into the strips and turns the strips' buttons into calls on
 * the queue. The queue's change signals all lead to follow, which takes a whole new snapshot from
 * stateOf and hands it over, so no partial state has to be kept in step between calls.
 */
#include "shell/ImportFeed.h"

#include "capture/Captured.h"
#include "imports/ImportModel.h"
#include "shell/AppModel.h"

#include <algorithm>

namespace lumera {

ImportFeed::ImportFeed(AppModel& model, ColumnStrips& strips)
    : QObject(&strips), model(model), strips(strips) {
    ImportModel& bulk = model.bulk();
    // The braced list needs one pointer type for its elements, so a signal added here must have
    // the same signature as the others.
    for (auto signal : {&ImportModel::itemsChanged, &ImportModel::runningChanged,
                        &ImportModel::stoppingChanged, &ImportModel::showsListChanged})
        connect(&bulk, signal, this, &ImportFeed::follow);
    // Asking again while a stop is asked changes nothing.
    connect(&strips, &ColumnStrips::stopImports, this, [&bulk] { bulk.setStopping(true); });
    connect(&strips, &ColumnStrips::resumeImports, this, [&model] { model.bulk().resumeImports(); });
    connect(&strips, &ColumnStrips::clearImports, this, [&model] { model.bulk().clearImports(); });
    connect(&strips, &ColumnStrips::toggleFailures, this,
            [&bulk] { bulk.setShowsList(!bulk.showsList()); });
    connect(&strips, &ColumnStrips::pasteText, this, &ImportFeed::pasteText);
    // Shows the queue as it stands now, before any of its signals has fired.
    follow();
}

ImportStripState ImportFeed::stateOf(const ImportModel& bulk) {
    ImportStripState state;
    state.hasItems = !bulk.items().empty();
    state.running = bulk.running();
    state.stopping = bulk.stopping();
    state.showsList = bulk.showsList();
    state.pendingOrStopped = tally(bulk.items()).left();
    // An empty queue gives an empty status and its progress line is not asked for.
    state.status = state.hasItems ? bulk.progressLine() : QString();
    for (const ImportItem& item : bulk.failures())
        state.failures.push_back({item.id, item.name(), item.detail.value_or(QString())});
    return state;
}

void ImportFeed::follow() { strips.setImports(stateOf(model.bulk())); }

void ImportFeed::pasteText(qint64 id) {
    const auto& items = model.bulk().items();
    const auto item = std::find_if(items.begin(), items.end(),
                                   [id](const ImportItem& each) { return each.id == id; });
    // An id that is not in the queue is dropped before the clipboard is read.
    if (item == items.end()) return;
    const std::optional<Captured> clipboard = Captured::current();
    // The call is made even when there is no clipboard capture: both the HTML and the text are
    // then empty optionals.
    model.bulk().pasteText(*item, clipboard ? clipboard->html : std::nullopt,
                    clipboard ? clipboard->text : std::nullopt);
}

} // namespace lumera
