#pragma once

#include <functional>

namespace lumera {

// Tells when an application comes to the front: the X server's active window changes.
namespace ActivationWatch {

// From now on `activated` runs on the main thread after each change, for the life of the
// process. Without an X display nothing is ever told.
void start(std::function<void()> activated);

} // namespace ActivationWatch

} // namespace lumera
