#pragma once

#include "Reading/ReadingPlan.h"

namespace lumera {

// The words per section of every plan the application builds, and what Claude's section
// plans are asked for and checked against: the plan's own defaults, so the core's reading
// records and the application count the same sections.
inline constexpr ReadingPlan::Options sectionSizes{};

} // namespace lumera
