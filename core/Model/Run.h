#pragma once

#include "Model/Hashing.h"
#include "Model/JsonCoding.h"
#include "Model/Marks.h"

#include <QString>
#include <optional>

namespace lumera {

// A stretch of a block's text that shares the same inline marks.
struct Run {
    QString text;
    Marks marks;
    std::optional<QString> url; // link target, set together with Marks::link

    friend bool operator==(const Run&, const Run&) = default;
};

template <> struct JsonCodec<Run> {
    static Json encode(const Run& value);
    static Run decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::Run> {
    std::size_t operator()(const lumera::Run& value) const noexcept {
        return lumera::Hashing::of(value.text, value.marks, value.url);
    }
};
