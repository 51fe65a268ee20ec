#include "Platform/FreedMemory.h"

#if defined(LUMERA_MIMALLOC)
#include <mimalloc.h>
#endif

namespace lumera::FreedMemory {

void giveBack() {
#if defined(LUMERA_MIMALLOC)
    mi_collect(true);
#endif
    // Without mimalloc the build is a sanitizer's, whose own allocator holds the program's
    // memory: the C library's holds none of it, and trimming it could meet its first use on
    // another thread half made.
}

} // namespace lumera::FreedMemory
