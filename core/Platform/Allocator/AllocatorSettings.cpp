// How soon mimalloc hands freed pages back to the system, set before the program's main. Its
// defaults keep a freed page for 25 ms and keep the free pages of a thread that has ended: a
// PDF's reading threads end with its import, and opening a 456-page file then peaked 20 MB
// above the C library's allocator. Handed back within 2 ms, the import keeps most of what the
// allocator saves. A page freed again before it went back does not wait longer: the import's
// scratch comes and goes in bursts.
// Not sooner: a reading thread frees a page's scratch every few milliseconds and takes as
// much again for the next page. Handed back within 1 ms, it came back each time through page
// faults, and reading that file took a sixth longer for half a megabyte less at its peak.

#include <mimalloc.h>

namespace {

[[maybe_unused]] const bool settled = [] {
    mi_option_set(mi_option_decommit_delay, 2);
    mi_option_set(mi_option_decommit_extend_delay, 0);
    mi_option_enable(mi_option_abandoned_page_decommit);
    return true;
}();

} // namespace
