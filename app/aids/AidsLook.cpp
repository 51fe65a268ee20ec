/*
 * Derives a medium-weight style from a by-value copy, leaving the caller's style unchanged.
 */
#include "aids/AidsLook.h"

namespace lumera {

TextStyle AidsLook::mediumFont(TextStyle style) {
    style.weight = TextStyle::Weight::medium;
    style.axisWeight.reset();
    style.tracking = 0;
    style.capitals = false;
    return style;
}

} // namespace lumera
