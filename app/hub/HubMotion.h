#pragma once

namespace lumera {

// The shared motion that goes with a change the hub controller makes; the views read it
// when they animate the change.
enum class HubMotion { none, quick, brief, palette, settle, open, close };

} // namespace lumera
