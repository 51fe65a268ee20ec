/*
 * Compares two orders of row ids and keeps the difference as offsets and opacities for a painter
 * to read. start() clears the last run, fills the arrays and sets progress to 0; the caller then
 * moves progress towards 1 and calls stop() at the end. While nothing runs, rows rest at offset 0
 * and opacity 1.
 */
#include "project/PageRowsGlide.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace lumera {

bool PageRowsGlide::start(const std::vector<QUuid>& before, const std::vector<QUuid>& after) {
    stop();
    // The same rows again (the page coming on screen) need no look at each row's place.
    if (before == after) return false;
    QHash<QUuid, int> was;
    was.reserve(qsizetype(before.size()));
    for (std::size_t row = 0; row < before.size(); ++row) was.insert(before[row], int(row));
    shift.assign(after.size(), 0);
    arriving.assign(after.size(), false);
    bool changed = false;
    for (std::size_t row = 0; row < after.size(); ++row) {
        const auto found = was.constFind(after[row]);
        if (found == was.constEnd()) {
            arriving[row] = true;
            changed = true;
        } else if (*found != int(row)) {
            // A row that was at 2 and is now at 0 gets 2 - 0 = 2: it starts two rows below its new
            // place and slides up.
            shift[row] = *found - int(row);
            changed = true;
        }
    }
    // The rows that leave; a first listing has none, however long it is.
    QSet<QUuid> now;
    if (!before.empty()) now = QSet<QUuid>(after.begin(), after.end());
    for (std::size_t row = 0; row < before.size(); ++row)
        if (!now.contains(before[row])) {
            leaving_.push_back({before[row], int(row)});
            changed = true;
        }
    if (!changed) {
        stop();
        return false;
    }
    // Going from 5 rows to 3 holds 5, so rows leaving at the bottom still have room.
    held = int(std::max(before.size(), after.size()));
    progress_ = 0;
    running_ = true;
    return true;
}

void PageRowsGlide::stop() {
    running_ = false;
    progress_ = 1;
    held = 0;
    shift.clear();
    arriving.clear();
    leaving_.clear();
}

double PageRowsGlide::offset(int row) const {
    if (!running_ || row < 0 || row >= int(shift.size())) return 0;
    // A shift of 2 at progress 0.25 gives 2 * 0.75 = 1.5 rows.
    return shift[std::size_t(row)] * (1 - progress_);
}

double PageRowsGlide::opacity(int row) const {
    if (!running_ || row < 0 || row >= int(arriving.size())) return 1;
    return arriving[std::size_t(row)] ? progress_ : 1;
}

} // namespace lumera
