#pragma once

// What an applied block edit did, enough to undo it. Kept as JSON inside edit proposals.

#include "Model/Block.h"
#include "Model/Hashing.h"
#include "Model/JsonCoding.h"

#include <QString>
#include <vector>

namespace lumera {

struct BlockChange {
    int at = 0;                 // index of the replaced or deleted block, or the first inserted one
    std::vector<Block> removed; // the blocks taken out, whole and in order
    std::vector<QString> added; // ids of the blocks placed, in order

    bool operator==(const BlockChange&) const = default;
};

template <> struct JsonCodec<BlockChange> {
    static Json encode(const BlockChange& value);
    static BlockChange decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::BlockChange> {
    std::size_t operator()(const lumera::BlockChange& value) const noexcept {
        return lumera::Hashing::of(value.at, value.removed, value.added);
    }
};
