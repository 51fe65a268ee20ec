#pragma once

#include <QString>

namespace lumera::test {

// Points the settings and the support folder back at the program's shared scratch folder,
// for a fixture whose own scratch folder is about to go.
void useSharedScratch();
// The shared scratch folder, which lives as long as the program's cases run.
QString sharedScratch();

} // namespace lumera::test
