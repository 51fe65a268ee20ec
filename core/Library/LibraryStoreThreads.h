#pragma once

// The store's margin-thread operations: each runs its database function on the store's
// queue and passes its result or error on.

#include "Library/LibraryStore.h"
#include "Library/Store/MarginThreadStore.h"

namespace lumera {

std::vector<MarginThread> marginThreads(LibraryStore& store, const QUuid& document);
// Throws NotInLibraryError when the thread's document is not in the library.
void saveMarginThread(LibraryStore& store, const MarginThread& thread);
void removeMarginThread(LibraryStore& store, const QUuid& id);
std::optional<MarginThread> marginThread(LibraryStore& store, const QUuid& id);

// What forgetting the document, or the linked folder at `location`, would take along.
ForgetCounts forgetCounts(LibraryStore& store, const QUuid& document);
ForgetCounts forgetCounts(LibraryStore& store, const QString& location);

} // namespace lumera
