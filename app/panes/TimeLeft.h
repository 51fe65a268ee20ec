#pragma once

#include "Library/Store/LibraryEntry.h"

namespace lumera {

class ReaderSession;

// Seconds left to read: the rest of the section holding the position plus every later
// section at the reader's pace (the speed-read rate while speed reading); 0 outside every
// section.
double secondsLeftInDocument(ReaderSession& session);

// The share of a library row read: 1 once finished, else position over tokens (unclamped).
double progress(const LibrarySummary& row);

} // namespace lumera
