// How soon mimalloc hands freed pages back to the system, set before the program's main. Its
// defaults keep a freed page for 25 ms and keep the free pages of a thread that has ended: a
// PDF's reading threads end with its import, and opening a 456-page file then peaked 20 MB
// above the C library's allocator. Handed back within a millisecond, the peak is the C
// library's again, and the import keeps most of what the allocator saves. A page freed again
// before it went back does not wait longer: the import's scratch comes and goes in bursts.

#include <mimalloc.h>

namespace {

[[maybe_unused]] const bool settled = [] {
    mi_option_set(mi_option_decommit_delay, 1);
    mi_option_set(mi_option_decommit_extend_delay, 0);
    mi_option_enable(mi_option_abandoned_page_decommit);
    return true;
}();

} // namespace
