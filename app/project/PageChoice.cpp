/*
 * Works out which rows are selected after a click, a step or a change of the listing, purely from
 * the ids passed in. choose() moves the cursor each time but leaves the anchor alone when it
 * extends a range, so later ranges start from the same row; keep() drops what a new listing no
 * longer has.
 */
#include "project/PageChoice.h"

#include <algorithm>

namespace lumera {

namespace {

std::optional<std::ptrdiff_t> position(const std::vector<QUuid>& ids,
                                       const std::optional<QUuid>& id) {
    if (!id) return std::nullopt;
    const auto found = std::find(ids.begin(), ids.end(), *id);
    if (found == ids.end()) return std::nullopt;
    return found - ids.begin();
}

} // namespace

PageChoice::Mode PageChoice::mode(bool control, bool shift) {
    if (control) return Mode::toggle;
    return shift ? Mode::extend : Mode::replace;
}

PageChoice PageChoice::only(const QUuid& row) {
    return PageChoice{{row}, row, row};
}

// With ids A, B, C, D and the anchor on B, extending to D chooses B, C, D, and extending next to A
// chooses A, B. When the anchor is unset or either end is not in ids, extending falls through to a
// plain replace.
void PageChoice::choose(const QUuid& row, Mode mode, const std::vector<QUuid>& ids) {
    const auto from = position(ids, anchor);
    const auto to = position(ids, row);
    if (mode == Mode::extend && from && to) {
        chosen.clear();
        for (auto at = std::min(*from, *to); at <= std::max(*from, *to); ++at)
            chosen.insert(ids[std::size_t(at)]);
    } else if (mode == Mode::toggle) {
        if (!chosen.remove(row)) chosen.insert(row);
        anchor = row;
    } else {
        chosen = {row};
        anchor = row;
    }
    cursor = row;
}

void PageChoice::move(int step, const std::vector<QUuid>& ids) {
    if (ids.empty()) return;
    const auto last = std::ptrdiff_t(ids.size()) - 1;
    // The anchor stands in only for an unset cursor; a cursor not in ids counts as no current row.
    const auto current = position(ids, cursor ? cursor : anchor);
    std::ptrdiff_t target = step > 0 ? 0 : last;
    if (current) target = std::clamp(*current + step, std::ptrdiff_t(0), last);
    *this = only(ids[std::size_t(target)]);
}

void PageChoice::keep(const std::vector<QUuid>& ids) {
    const QSet<QUuid> rows(ids.begin(), ids.end());
    chosen.intersect(rows);
    if (anchor && !rows.contains(*anchor)) anchor.reset();
    if (cursor && !rows.contains(*cursor)) cursor.reset();
}

void PageChoice::chooseAll(const std::vector<QUuid>& ids) {
    if (ids.empty()) return;
    chosen = QSet<QUuid>(ids.begin(), ids.end());
    anchor = ids.front();
    cursor = ids.front();
}

} // namespace lumera
