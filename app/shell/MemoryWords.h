#pragma once

namespace lumera::MemoryWords {

// Where highlights are kept, told once beside the first highlight.
inline constexpr const char* highlightLine = "Stored on this computer. Nothing is sent";

} // namespace lumera::MemoryWords
