#include "Platform/FreedMemory.h"

#if defined(LUMERA_MIMALLOC)
#include <mimalloc.h>
#else
#include <malloc.h>
#endif

namespace lumera::FreedMemory {

void giveBack() {
#if defined(LUMERA_MIMALLOC)
    mi_collect(true);
#else
    malloc_trim(0);
#endif
}

} // namespace lumera::FreedMemory
