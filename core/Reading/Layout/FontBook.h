#pragma once

#include "Reading/Layout/LayoutStyle.h"

#include <QFont>
#include <unordered_map>

namespace lumera {

// Turns the faces of a layout style into fonts, once per face for the life of one layout
// engine. Qt 6.4 offers neither variation axes nor OpenType feature settings, so a weight
// is matched to the nearest static weight of the family, the optical size is the family's
// own, and old-style figures are not available: the flag only keeps the faces apart.
// Sizes are in points of the page, which are the text engine's device-independent pixels.
class FontBook {
public:
    // Weight numbers at or above each bound take the next row (ultra light to black).
    static constexpr double weightBounds[] = {250, 350, 450, 550, 650, 750, 850};
    // A weighted family is asked for weights within these.
    static constexpr double leastWeight = 200;
    static constexpr double mostWeight = 900;

    std::unordered_map<LayoutFace, QFont> fonts;

    // The font of a face, resolved on its first use and the same object afterwards.
    const QFont& font(const LayoutFace& face);
    // A new font for a face, with no caching. Never fails: a name the font system lacks
    // gives the system font of the size.
    static QFont resolve(const LayoutFace& face);
    // The system weight (ultra light ... black) that a weight number stands for.
    static QFont::Weight systemWeight(double weight);
};

} // namespace lumera
