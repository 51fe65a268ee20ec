#pragma once

#include "Library/Store/LibraryEntry.h"

#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// What the hub's keys need of a project or folder page: its rows in page order and the
// document it offers to continue with.
struct ProjectListing {
    std::vector<QUuid> rowIDs; // folder or document ids
    std::optional<LibrarySummary> next;
};

} // namespace lumera
