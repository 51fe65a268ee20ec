#pragma once

#include "Model/Hashing.h"
#include "Model/JsonCoding.h"
#include "Model/Run.h"

#include <optional>
#include <string_view>
#include <vector>

namespace lumera {

// Styled cells and column alignments of a table block, kept only when plain cell texts
// would lose something.
struct TableDetail {
    enum class Alignment { leading, center, trailing };

    std::vector<std::vector<std::vector<Run>>> cells; // rows of cells of runs
    std::vector<std::optional<Alignment>> alignments; // one per column from the left

    // The cell's runs, only while they still spell `text` (the plain cell text of the kind).
    std::optional<std::vector<Run>> runs(qsizetype row, qsizetype column,
                                         const QString& text) const;
    std::optional<Alignment> alignment(qsizetype column) const;

    static std::optional<Alignment> alignmentFromString(std::string_view text);
    static std::string_view toString(Alignment alignment);

    friend bool operator==(const TableDetail&, const TableDetail&) = default;
};

template <> struct JsonCodec<TableDetail::Alignment> {
    static Json encode(const TableDetail::Alignment& value);
    static TableDetail::Alignment decode(const Json& value);
};
template <> struct JsonCodec<TableDetail> {
    static Json encode(const TableDetail& value);
    static TableDetail decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::TableDetail> {
    std::size_t operator()(const lumera::TableDetail& value) const noexcept {
        return lumera::Hashing::of(value.cells, value.alignments);
    }
};
