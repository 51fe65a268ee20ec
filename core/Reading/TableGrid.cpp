/*
 * Judges columns and rows of a table by cell text alone, trimming each cell and matching it
 * against one shared number pattern or the word for a total.
 */
#include "Reading/TableGrid.h"

#include "Reading/TextPattern.h"

namespace lumera {

namespace {

QString trimCellSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Optional currency signs, digits with points and commas holding at least one digit,
// optional spaces, then an optional unit.
const TextPattern& numberPattern() {
    // Anchored at both ends, so the whole cell must fit: "$1,250.50", "40%" and "12 kb" do, while
    // "-5", "1.2M" and "3 of 4" do not.
    static const TextPattern pattern(
        QStringLiteral("^[$€£]*[\\d.,]*\\d[\\d.,]*\\s*(%|[KMGT]?B|h|min|s|ms)?$"),
        TextPattern::caseless);
    return pattern;
}

bool isNumericColumn(const std::vector<std::vector<QString>>& rows, std::size_t column) {
    bool anyFilled = false;
    // Starts at 1 to pass over the header row. A row too short to reach the column counts as
    // having an empty cell there, and one filled cell that is no number settles the answer for the
    // column.
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const QString cell =
            column < rows[row].size() ? trimCellSpacesAndTabs(rows[row][column]) : QString();
        if (cell.isEmpty()) continue;
        if (!numberPattern().find(cell)) return false;
        anyFilled = true;
    }
    return anyFilled;
}

} // namespace

std::vector<bool> TableGrid::numericColumns(const std::vector<std::vector<QString>>& rows) {
    if (rows.empty()) return {};
    std::vector<bool> numeric;
    numeric.reserve(rows.front().size());
    // The header row sets the width, so body cells beyond it are not looked at.
    for (std::size_t column = 0; column < rows.front().size(); ++column)
        numeric.push_back(isNumericColumn(rows, column));
    return numeric;
}

bool TableGrid::isTotal(const std::vector<QString>& row) {
    return !row.empty() &&
           trimCellSpacesAndTabs(row.front()).compare(u"Total", Qt::CaseInsensitive) == 0;
}

} // namespace lumera
