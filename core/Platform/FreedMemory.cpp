#include "Platform/FreedMemory.h"

#if defined(LUMERA_MIMALLOC)
#include <mimalloc.h>
#elif defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();
#else
#include <malloc.h>
#endif

namespace lumera::FreedMemory {

void giveBack() {
#if defined(LUMERA_MIMALLOC)
    mi_collect(true);
#elif defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
}

} // namespace lumera::FreedMemory
