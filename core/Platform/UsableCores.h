#pragma once

namespace lumera {

// The cores this process may run on: pinned to fewer than the machine has, work split across
// threads takes fewer, since more would only take turns.
int usableCores();

} // namespace lumera
