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
    if (column < 0 || column >= qsizetype(cellsOfRow.size())) return std::nullopt;
    const auto& cell = cellsOfRow[std::size_t(column)];
    QString joined;
    for (const Run& run : cell)
        joined += run.text;
    if (joined != text) return std::nullopt;
    return cell;
}

std::optional<TableDetail::Alignment> TableDetail::alignment(qsizetype column) const {
    if (column < 0 || column >= qsizetype(alignments.size())) return std::nullopt;
    return alignments[std::size_t(column)];
}

std::optional<TableDetail::Alignment> TableDetail::alignmentFromString(std::string_view text) {
    for (const auto& [value, name] : alignmentNames)
        if (name == text) return value;
    return std::nullopt;
}

std::string_view TableDetail::toString(Alignment alignment) {
    for (const auto& [value, name] : alignmentNames)
        if (value == alignment) return name;
    return {};
}

} // namespace lumera
