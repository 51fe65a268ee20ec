/*
 * Groups positioned text pieces into rows of segments, decides whether a page has one column or
 * two, lifts tables out of the rows and puts items in reading order. `rows` builds the segments
 * that the rest measures; the `Columns` constructor derives `split` and `ranges` from their
 * frames, and `order` relies on that split. `tables` changes the rows it is given: segments that
 * became cells are erased, so the rows hold only the remaining text afterwards. Frames have y
 * growing downward throughout.
 */
#include "Import/PDF/PDFColumns.h"

#include "Import/PDF/PDFLayout.h"
#include "Import/PDF/PDFPageReader.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace lumera::PDFPageReader {

namespace {

// The widest gap, in ems, between a list glyph and its item's text: a tab stop or two.
constexpr double maxTabGap = 6;

double middleY(const QRectF& r) {
    return r.top() + r.height() / 2;
}

// A stable merge sort for a rule that need not be a strict weak ordering: the standard
// sorts are undefined for such a rule, this one only ever compares neighbours of two runs.
template <class T, class Before> void mergeSort(std::vector<T>& items, Before before) {
    if (items.size() < 2) return;
    std::vector<T> scratch(items.size());
    // Runs of `width` sorted items are merged in pairs and the run length doubles each pass, so
    // seven items take passes of 1, 2 and 4. A last run without a partner is copied through
    // unchanged.
    for (std::size_t width = 1; width < items.size(); width *= 2) {
        for (std::size_t low = 0; low < items.size(); low += 2 * width) {
            const std::size_t mid = std::min(low + width, items.size());
            const std::size_t high = std::min(low + 2 * width, items.size());
            std::size_t i = low, j = mid, out = low;
            // The right item goes first only when the rule puts it strictly before the left one;
            // on a tie the left one is taken, which keeps the sort stable.
            while (i < mid && j < high)
                scratch[out++] = before(items[j], items[i]) ? std::move(items[j++]) : std::move(items[i++]);
            while (i < mid)
                scratch[out++] = std::move(items[i++]);
            while (j < high)
                scratch[out++] = std::move(items[j++]);
        }
        items.swap(scratch);
    }
}

// Segments wider than `widest` are no table cells: the running text of a column.
bool inColumn(const Segment& segment, std::pair<double, double> column, double widest) {
    // Edges may stick out of the column by 2 units, so slightly uneven glyph edges do not drop a
    // segment.
    return segment.line.frame.left() >= column.first - 2 &&
           segment.line.frame.right() <= column.second + 2 && segment.line.frame.width() <= widest;
}

std::vector<const Segment*> inColumnOf(const std::vector<Segment>& row,
                                       std::pair<double, double> column, double widest) {
    std::vector<const Segment*> found;
    for (const Segment& segment : row)
        if (inColumn(segment, column, widest)) found.push_back(&segment);
    return found;
}

// A list item's line: its marker stands apart from its text like a cell, but is none.
bool isItemLine(const Segment& segment) {
    return PDFLayout::listMarker(segment.line.text()).has_value();
}

// Whether a row holds at least two cells in the column. One segment can be enough, since each of
// its starts counts as a cell.
bool isTableLike(const std::vector<Segment>& row, std::pair<double, double> column, double widest) {
    const std::vector<const Segment*> segments = inColumnOf(row, column, widest);
    if (segments.empty()) return false;
    std::size_t cells = 0;
    for (const Segment* segment : segments) {
        // One such segment rejects the whole row, however many cells the others hold.
        if (segment->line.mono >= 0.5) return false;
        const std::size_t starts = segment->line.starts.size();
        // The marker's own start is not counted: an item with starts at its marker and its text is
        // one cell, while any other segment with two starts is two. A segment without starts still
        // counts as one.
        cells += std::max<std::size_t>(1, isItemLine(*segment) && starts > 0 ? starts - 1 : starts);
    }
    return cells >= 2;
}

// Joins the lines of a cell with spaces and trims the result; no text gives an empty cell.
QString cellText(const std::optional<QString>& raw) {
    if (!raw) return {};
    QStringList pieces = raw->split(u'\n', Qt::SkipEmptyParts);
    return trimmedText(pieces.join(u' '));
}

} // namespace

// Pieces are first grouped into rows by vertical overlap, then each row is cut into segments at
// wide gaps and at the gutter. Each group starts with a piece, so no row made here is empty.
Rows rows(const std::vector<Piece>& pieces, std::optional<Gutter> gutter) {
    std::vector<const Piece*> sorted;
    for (const Piece& piece : pieces)
        sorted.push_back(&piece);
    // Sorting by the middle lets each piece be compared with the latest row alone.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Piece* a, const Piece* b) {
        return middleY(a->frame) < middleY(b->frame);
    });
    std::vector<std::vector<const Piece*>> grouped;
    for (const Piece* piece : sorted) {
        if (!grouped.empty()) {
            const auto& row = grouped.back();
            // The tallest piece stands for the row, so a small raised or lowered piece that joined
            // last does not decide what else fits.
            const Piece* tallest = *std::max_element(row.begin(), row.end(), [](const Piece* a, const Piece* b) {
                return a->frame.height() < b->frame.height();
            });
            const QRectF& f = piece->frame;
            const QRectF& t = tallest->frame;
            const double overlap = std::min(f.bottom(), t.bottom()) - std::max(f.top(), t.top());
            double base = std::min(f.height(), t.height());
            if (base <= 0.1) base = 0.1;
            // Two pieces that stand over each other are two lines, whatever a tall piece
            // beside them spans.
            const bool stacked = std::any_of(row.begin(), row.end(), [&](const Piece* other) {
                // Sharing more than half of the narrower width counts as standing over each other;
                // neighbours that merely touch or overlap a little do not.
                const QRectF& o = other->frame;
                const double shared = std::min(f.right(), o.right()) - std::max(f.left(), o.left());
                return shared > 0.5 * std::min(f.width(), o.width());
            });
            // The overlap is measured against the lower of the two heights: a piece from 7 to 13
            // beside one from 0 to 10 shares 3 of its 6 units, which is just enough to join.
            if (overlap / base >= 0.5 && !stacked) {
                grouped.back().push_back(piece);
                continue;
            }
        }
        grouped.push_back({piece});
    }

    Rows made;
    for (auto& row : grouped) {
        std::stable_sort(row.begin(), row.end(), [](const Piece* a, const Piece* b) {
            return a->frame.left() < b->frame.left();
        });
        std::vector<Segment> segments;
        std::vector<const Piece*> current{row.front()};
        for (std::size_t i = 1; i < row.size(); ++i) {
            const Piece& before = *row[i - 1];
            const Piece& piece = *row[i];
            const double gap = piece.frame.left() - before.frame.right();
            const double size = std::max(dominant(piece.sizes), dominant(before.sizes));
            // The gutter separates two columns even where the gap is narrower than a word space
            // would need. The next piece has to start near the right column's edge, from 1 unit
            // before it to 3 sizes after it; elsewhere the gap alone decides.
            const bool across = gutter && before.frame.right() <= gutter->x + 1 &&
                                piece.frame.left() >= gutter->rightColumn - 1 &&
                                piece.frame.left() <= gutter->rightColumn + 3 * size;
            // A list glyph drawn alone at the start of a row leads to the item's text at the
            // next tab stop: one line, not two cells of a table.
            const bool item = i == 1 && gap < maxTabGap * size && PDFLayout::isBareMarker(before.text);
            // At size 10 a gap of 14 continues the segment and one of 15 ends it, while a bare
            // marker reaches text up to just under 60 away. Overlapping pieces have a negative gap
            // and stay together.
            if (!across && (gap < 1.5 * size || item)) {
                current.push_back(&piece);
                continue;
            }
            segments.push_back({line(current)});
            current = {&piece};
        }
        segments.push_back({line(current)});
        made.push_back(std::move(segments));
    }
    return made;
}

// Sets `ranges` to one column, or to two together with `split`; the two change together, so a page
// without a split has a single range. A usable gutter is taken as it is, otherwise the lines are
// searched for a vertical strip that few of them cross.
Columns::Columns(const Rows& rows, double width, std::optional<Gutter> gutter) {
    std::vector<QRectF> lines;
    for (const auto& row : rows)
        for (const Segment& segment : row)
            lines.push_back(segment.line.frame);
    // Without any lines the single column is the full page width.
    double left = 0, right = width;
    if (!lines.empty()) {
        left = lines.front().left();
        right = lines.front().right();
        for (const QRectF& f : lines) {
            left = std::min(left, f.left());
            right = std::max(right, f.right());
        }
    }
    ranges = {{left, std::max(left, right)}};
    // The glyphs' own gutter holds on a page whose columns are too short to be found by
    // their lines, such as a paper's last page.
    if (gutter && gutter->x > left && gutter->x < right) {
        split = gutter->x;
        ranges = {{left, *split}, {*split, right}};
        return;
    }
    if (lines.size() < 10 || right - left <= 0) return;

    std::optional<double> best;
    std::size_t fewest = 0;
    const double span = right - left;
    // Lines whose edges are finite and in order are counted from their sorted edges: a line
    // then lies left of the clearance, right of it or across it.
    std::vector<double> lefts, rights;
    lefts.reserve(lines.size());
    rights.reserve(lines.size());
    bool ordered = true;
    for (const QRectF& f : lines) {
        lefts.push_back(f.left());
        rights.push_back(f.right());
        // A line with its edges reversed, say left 320 and right 280, would count on both sides of
        // x = 300 and spoil the subtraction below, so one such line sends the page to the direct
        // count.
        ordered = ordered && std::isfinite(f.left()) && std::isfinite(f.right()) && f.left() <= f.right();
    }
    std::sort(lefts.begin(), lefts.end());
    std::sort(rights.begin(), rights.end());
    // Only the middle of the text is tried: with text from 50 to 550, x runs from 200 to 400 in
    // steps of 2.
    for (double x = left + 0.3 * span; x <= left + 0.7 * span; x += 2) {
        std::size_t leftOf = 0, rightOf = 0, crossing = 0;
        if (ordered) {
            leftOf = std::size_t(std::upper_bound(rights.begin(), rights.end(), x - 2) - rights.begin());
            rightOf = std::size_t(lefts.end() - std::lower_bound(lefts.begin(), lefts.end(), x + 2));
            crossing = lines.size() - leftOf - rightOf;
        } else {
            for (const QRectF& f : lines) {
                if (f.right() <= x - 2) ++leftOf;
                if (f.left() >= x + 2) ++rightOf;
                // A line that ends or starts inside the clearance is no clean side of this
                // gutter either: counting it as crossing keeps the gutter out of a column's
                // ragged edge.
                if (f.right() > x - 2 && f.left() < x + 2) ++crossing;
            }
        }
        // Five lines on each side are needed, so a few short lines or a margin note do not make a
        // column.
        if (leftOf < 5 || rightOf < 5) continue;
        // Among equal counts the leftmost x stays, which is often the very edge of the gap; the
        // split is centred afterwards.
        if (!best || crossing < fewest) best = x, fewest = crossing;
    }
    // Headings and wide figures may cross the gutter: up to 6 of 40 lines, but not 7.
    if (!best || double(fewest) > 0.15 * double(lines.size())) return;

    // The gap is widened to the nearest line edges on both sides. With columns from 50 to 290 and
    // 310 to 550, the first fitting x is 292, the gap runs from 290 to 310 and the split lands on
    // 300.
    double gapStart = *best, gapEnd = *best;
    bool anyLeft = false, anyRight = false;
    for (const QRectF& f : lines) {
        if (f.right() <= *best - 2) {
            gapStart = anyLeft ? std::max(gapStart, f.right()) : f.right();
            anyLeft = true;
        }
        if (f.left() >= *best + 2) {
            gapEnd = anyRight ? std::min(gapEnd, f.left()) : f.left();
            anyRight = true;
        }
    }
    split = (gapStart + gapEnd) / 2;
    ranges = {{left, std::max(left, *split)}, {std::min(*split, right), right}};
}

// Sorts the items down the page and, when there is a split, reads the left column before the right
// one between items that span both.
std::vector<PDFItem> Columns::order(std::vector<PDFItem> items) const {
    mergeSort(items, [](const PDFItem& a, const PDFItem& b) {
        const QRectF f = a.frame(), g = b.frame();
        // Items whose middles lie within half the lower height count as side by side and go left
        // to right. This is not transitive over a staircase of items, hence the merge sort above.
        if (std::fabs(middleY(f) - middleY(g)) < 0.5 * std::min(f.height(), g.height()))
            return f.left() < g.left();
        return f.top() < g.top();
    });
    if (!split) return items;
    std::vector<PDFItem> ordered, left, right;
    // Emits what has gathered in the two columns, left first, and empties both for the next
    // stretch of the page.
    auto flush = [&] {
        for (auto* pending : {&left, &right}) {
            std::move(pending->begin(), pending->end(), std::back_inserter(ordered));
            pending->clear();
        }
    };
    for (PDFItem& item : items) {
        const QRectF f = item.frame();
        // An item across the split is a barrier: what stands above it in either column is read
        // before it, and what follows starts a new stretch.
        if (f.left() < *split - 2 && f.right() > *split + 2) {
            flush();
            ordered.push_back(std::move(item));
        } else {
            (f.left() + f.width() / 2 < *split ? left : right).push_back(std::move(item));
        }
    }
    flush();
    return ordered;
}

// Finds the x positions where table columns begin: starts that recur in at least half of the rows.
// Fewer than two such positions make no table.
std::optional<std::vector<double>> columnStarts(const Rows& rows) {
    double largest = 0;
    bool any = false;
    for (const auto& row : rows)
        for (const Segment& segment : row) {
            largest = any ? std::max(largest, segment.line.size) : segment.line.size;
            any = true;
        }
    const double tolerance = any ? 0.8 * largest : 8;
    std::vector<std::pair<double, std::set<std::size_t>>> clusters;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const Segment& segment : rows[r]) {
            const std::vector<double> starts = segment.line.starts.empty()
                                                   ? std::vector<double>{segment.line.frame.left()}
                                                   : segment.line.starts;
            for (double s : starts) {
                // A cluster stays at its first start and does not drift as others join. At size 10
                // the tolerance is 8: after 100, a start at 106 joins it and one at 109 opens a
                // new cluster.
                auto near = std::find_if(clusters.begin(), clusters.end(), [&](const auto& cluster) {
                    return std::fabs(cluster.first - s) <= tolerance;
                });
                if (near != clusters.end())
                    near->second.insert(r);
                else
                    clusters.push_back({s, {r}});
            }
        }
    std::vector<double> kept;
    // Members are row numbers in a set, so two near starts in one row count once. Of five rows,
    // three must share the position.
    for (const auto& [x, members] : clusters)
        if (2 * members.size() >= rows.size()) kept.push_back(x);
    std::sort(kept.begin(), kept.end());
    if (kept.size() < 2) return std::nullopt;
    return kept;
}

// Finds runs of table-like rows in one column, reads their cells through `textIn` and erases the
// used segments from `rows`. A run that fails a test leaves its rows as they were.
std::vector<PDFTable> tables(Rows& rows, std::pair<double, double> column, const TextInRect& textIn,
                             const PageSpace& space, double widest) {
    std::vector<PDFTable> found;
    std::size_t w = 0;
    while (w < rows.size()) {
        if (!isTableLike(rows[w], column, widest)) {
            ++w;
            continue;
        }
        std::size_t start = w;
        // A single segment close above, such as a heading over the columns, is taken in as the
        // table's first row unless it is a caption, a list item or set clearly larger.
        if (w > 0) {
            const auto above = inColumnOf(rows[w - 1], column, widest);
            const auto here = inColumnOf(rows[w], column, widest);
            if (above.size() == 1 && !here.empty()) {
                const QRectF p = above[0]->line.frame, f = here[0]->line.frame;
                if (f.top() - p.bottom() < 0.8 * f.height() &&
                    above[0]->line.size <= 1.1 * here[0]->line.size &&
                    !isCaption(above[0]->line.text()) && !isItemLine(*above[0]))
                    start = w - 1;
            }
        }
        std::size_t end = w;
        // The run grows downward while rows follow closely in nearly the same size. A row of one
        // segment, such as a wrapped cell, is accepted only once the run has two rows, and a list
        // item ends it.
        for (std::size_t next = w + 1; next < rows.size(); ++next) {
            const auto a = inColumnOf(rows[next], column, widest);
            const auto b = inColumnOf(rows[next - 1], column, widest);
            if (a.empty() || b.empty()) break;
            const QRectF fa = a[0]->line.frame, fb = b[0]->line.frame;
            if (!(fa.top() - fb.bottom() < 1.2 * fb.height())) break;
            if (!(std::fabs(a[0]->line.size - b[0]->line.size) < 1)) break;
            if (isTableLike(rows[next], column, widest) || (a.size() == 1 && start < end && !isItemLine(*a[0]))) {
                end = next;
                continue;
            }
            break;
        }

        Rows tableLike;
        // Rows of a single cell are left out here, so they do not weigh on how many rows must
        // share a column start.
        for (std::size_t k = start; k <= end; ++k)
            if (isTableLike(rows[k], column, widest)) {
                std::vector<Segment> segments;
                for (const Segment* s : inColumnOf(rows[k], column, widest))
                    segments.push_back(*s);
                tableLike.push_back(std::move(segments));
            }
        // A table over both columns shares no row with a column's running text.
        bool besideText = false;
        if (widest < std::numeric_limits<double>::infinity())
            for (std::size_t k = start; k <= end; ++k)
                for (const Segment& s : rows[k])
                    besideText = besideText || s.line.frame.width() > widest;
        // Two table-like rows alone are too weak a sign, as two lines can align by chance; the run
        // has to span at least three rows, two of them table-like.
        const bool spanOk = !besideText && tableLike.size() >= 2 && !(end - start <= 1 && tableLike.size() == 2);
        const std::optional<std::vector<double>> starts =
            spanOk ? columnStarts(tableLike) : std::nullopt;
        if (starts) {
            PDFTable table;
            for (std::size_t k = start; k <= end; ++k) {
                QRectF rowRect;
                bool first = true;
                for (const Segment* s : inColumnOf(rows[k], column, widest)) {
                    rowRect = first ? s->line.frame : rowRect.united(s->line.frame);
                    first = false;
                }
                table.frame = k == start ? rowRect : table.frame.united(rowRect);
                std::vector<QString> cells;
                for (std::size_t n = 0; n < starts->size(); ++n) {
                    const double left = (*starts)[n];
                    // Each cell ends where the next begins: starts at 100 and 200 give a first
                    // cell from 98 to 198 and a second from 198. The last one reaches the column's
                    // edge.
                    const double right = n + 1 < starts->size() ? (*starts)[n + 1] - 2 : column.second + 2;
                    // Only the middle half of the row's height is asked for, which keeps the
                    // rectangle off the rows above and below.
                    const QRectF cell(left - 2, rowRect.top() + 0.25 * rowRect.height(),
                                      right - left + 2, 0.5 * rowRect.height());
                    cells.push_back(cellText(textIn(space.pageRect(cell))));
                }
                // An empty first cell marks a wrapped row, whose texts are added to the row above:
                // "long" over "text" becomes "long text". The first row has nothing above it and
                // is kept as it is.
                if (cells.front().isEmpty() && !table.rows.empty()) {
                    std::vector<QString>& above = table.rows.back();
                    for (std::size_t n = 0; n < cells.size(); ++n)
                        if (!cells[n].isEmpty())
                            above[n] = above[n].isEmpty() ? cells[n] : above[n] + u' ' + cells[n];
                } else {
                    table.rows.push_back(std::move(cells));
                }
            }
            // Counted after wrapped rows are merged, so a run that shrinks to one row, or has
            // fewer than two rows with several filled cells, is no table.
            const auto filled = std::count_if(table.rows.begin(), table.rows.end(), [](const auto& row) {
                return std::count_if(row.begin(), row.end(), [](const QString& c) { return !c.isEmpty(); }) > 1;
            });
            if (table.rows.size() >= 2 && filled >= 2) {
                // Only segments within this column go; those of the other column on the same rows
                // stay for their own pass.
                for (std::size_t k = start; k <= end; ++k)
                    std::erase_if(rows[k], [&](const Segment& s) { return inColumn(s, column, widest); });
                found.push_back(std::move(table));
            }
        }
        w = end + 1;
    }
    // Emptied rows are removed only now, because the loop above addresses rows by index.
    std::erase_if(rows, [](const std::vector<Segment>& row) { return row.empty(); });
    return found;
}

} // namespace lumera::PDFPageReader
