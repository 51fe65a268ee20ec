#include "Platform/FreedMemory.h"

#include <malloc.h>

namespace lumera::FreedMemory {

void giveBack() {
    malloc_trim(0);
}

} // namespace lumera::FreedMemory
