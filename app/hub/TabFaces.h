#pragma once

namespace lumera::TabFaces {

// Has this thread's font system ready the faces a new tab first draws in its strip, its head
// and its overview. A face's first use finds its file, opens it and gathers its fallbacks:
// for a long book, about 10 ms of the main thread's while the reader waits for the overview.
void prepare();

} // namespace lumera::TabFaces
