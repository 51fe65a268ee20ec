#pragma once

#include "Library/Highlights/MarginThread.h"
#include "Quiz/Writers/MarginAsk.h"

namespace lumera {

// A margin thread as the asking operations read it: its kind, its quoted words, its messages
// and the first question still waiting for an answer.
MarginAsk::Thread askThread(const MarginThread& thread);

} // namespace lumera
