#pragma once

#include <QtGlobal>

namespace lumera {

// A stretch of a text in UTF-16 code units: the positions QString indexes by.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    constexpr qsizetype end() const { return location + length; }
    friend constexpr bool operator==(const TextRange&, const TextRange&) = default;
};

} // namespace lumera
