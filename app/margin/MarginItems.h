#pragma once

#include "Library/Highlights/Highlight.h"
#include "Library/Search/ReadBefore.h"
#include "Reading/WordRange.h"
#include "margin/MarginShapes.h"

#include <QString>
#include <variant>

namespace lumera {

// What the margin places beside the words besides its threads: a highlight's why note (open
// for editing or not), an earlier read, or the offer to draw the section's shape.
struct MarginItem {
    struct Why {
        Highlight highlight;
        bool editing = false;
        friend bool operator==(const Why&, const Why&) = default;
    };
    std::variant<Why, ReadBefore, MarginShape> which;
    friend bool operator==(const MarginItem&, const MarginItem&) = default;
};

// One item with the words it stands beside and its identity among the placed items:
// "why <highlight>", "read <earlier read>" or "shape <shape>".
struct MarginPlaced {
    MarginItem item;
    WordRange words;
    QString id;
    friend bool operator==(const MarginPlaced&, const MarginPlaced&) = default;
};

} // namespace lumera
