#pragma once

#include <optional>

namespace lumera {

// What starting from the section overview does, for the Go button and the keys alike:
// the section to start at its first token, or none to resume at the reading position.
// Resuming wins when the choice is the section the reader is in (the first one before
// anything is read, or when no section holds the position).
// `holding` is the section that holds the position, none when the position is 0 or
// outside every section; `choice` is the section the keys chose, none until they move.
std::optional<int> sectionToStart(int position, std::optional<int> holding,
                                  std::optional<int> choice);

// The section the overview shows as chosen.
int chosenSection(int position, std::optional<int> holding, std::optional<int> choice);

} // namespace lumera
