#pragma once

namespace lumera {

// Memory freed inside the allocator stays with the process until handed back: after a
// big read, its pages' worth of scratch would otherwise stay resident beside the document.
namespace FreedMemory {

// Hands the allocator's free pages back to the system. Takes milliseconds after a big read,
// and may hold the allocator's locks meanwhile: call it off the main thread, when little
// else runs.
void giveBack();

} // namespace FreedMemory

} // namespace lumera
