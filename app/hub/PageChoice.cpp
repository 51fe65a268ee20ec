/*
 * Replaces the selection over the rows the caller passes, and leaves it as it was when there are
 * none.
 */
#include "hub/PageChoice.h"

#include <algorithm>

namespace lumera {

void PageChoice::move(int step, const std::vector<QUuid>& rows) {
    if (rows.empty())
        return;
    const auto last = std::ptrdiff_t(rows.size()) - 1;
    // Also used when the cursor's row is no longer listed. A step of 5 still moves one row, and 0
    // counts as backward.
    std::ptrdiff_t target = step > 0 ? 0 : last;
    if (cursor) {
        const auto found = std::find(rows.begin(), rows.end(), *cursor);
        if (found != rows.end())
            target = std::clamp(std::ptrdiff_t(found - rows.begin()) + (step > 0 ? 1 : -1),
                                std::ptrdiff_t(0), last);
    }
    const QUuid row = rows[std::size_t(target)];
    chosen = {row};
    anchor = row;
    cursor = row;
}

void PageChoice::chooseAll(const std::vector<QUuid>& rows) {
    if (rows.empty())
        return;
    chosen = QSet<QUuid>(rows.begin(), rows.end());
    anchor = rows.front();
    cursor = rows.front();
}

} // namespace lumera
