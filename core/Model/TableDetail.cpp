/*
 * Looks up the styled runs and the alignment of table cells, and codes both as JSON. The lookups
 * answer with nothing when an index is out of range, so a caller may ask for positions the detail
 * does not cover. Runs are handed out only after a comparison with the plain text.
 */
#include "Model/TableDetail.h"

#include <array>
#include <utility>

namespace lumera {

namespace {

constexpr std::array<std::pair<TableDetail::Alignment, std::string_view>, 3> alignmentNames{{
    {TableDetail::Alignment::leading, "leading"},
    {TableDetail::Alignment::center, "center"},
    {TableDetail::Alignment::trailing, "trailing"},
}};

} // namespace

std::optional<std::vector<Run>> TableDetail::runs(qsizetype row, qsizetype column,
                                                  const QString& text) const {
    if (row < 0 || row >= qsizetype(cells.size())) return std::nullopt;
    const auto& cellsOfRow = cells[std::size_t(row)];
    // Rows may differ in length, so the column is checked against this row's own cells.
    if (column < 0 || column >= qsizetype(cellsOfRow.size())) return std::nullopt;
    const auto& cell = cellsOfRow[std::size_t(column)];
    QString joined;
    for (const Run& run : cell)
        joined += run.text;
    // Runs "ab" and "c" match "abc" but not "abd". A cell without runs matches an empty text and
    // gives an empty list, which differs from no result.
    if (joined != text) return std::nullopt;
    return cell;
}

std::optional<TableDetail::Alignment> TableDetail::alignment(qsizetype column) const {
    // No result has two causes: the column lies beyond the list, or its entry holds no alignment.
    if (column < 0 || column >= qsizetype(alignments.size())) return std::nullopt;
    return alignments[std::size_t(column)];
}

std::optional<TableDetail::Alignment> TableDetail::alignmentFromString(std::string_view text) {
    return JsonCoding::enumFromString(alignmentNames, text);
}

std::string_view TableDetail::toString(Alignment alignment) {
    return JsonCoding::enumToString(alignmentNames, alignment);
}

Json JsonCodec<TableDetail::Alignment>::encode(const TableDetail::Alignment& value) {
    return std::string(JsonCoding::enumToString(alignmentNames, value));
}

TableDetail::Alignment JsonCodec<TableDetail::Alignment>::decode(const Json& value) {
    return JsonCoding::decodeEnum(alignmentNames, value);
}

Json JsonCodec<TableDetail>::encode(const TableDetail& value) {
    Json object = Json::object();
    JsonCoding::put(object, "cells", value.cells);
    // The list is passed on whole, entries without an alignment included, as an entry's position
    // is its column number.
    JsonCoding::put(object, "alignments", value.alignments);
    return object;
}

TableDetail JsonCodec<TableDetail>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a table detail");
    return {JsonCoding::required<std::vector<std::vector<std::vector<Run>>>>(value, "cells"),
            JsonCoding::required<std::vector<std::optional<TableDetail::Alignment>>>(value,
                                                                                     "alignments")};
}

} // namespace lumera
