/*
 * Copies the shared contrast setting at construction; an existing object keeps its answer.
 */
#include "style/DisplayAccessibility.h"

#include "style/Appearance.h"

namespace lumera {

DisplayAccessibility::DisplayAccessibility()
    : increased_(AppearanceState::shared().increaseContrast()) {}

} // namespace lumera
