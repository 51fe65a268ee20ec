#pragma once

// The fixed sentences that say where highlights are kept and how far Forget reaches.
namespace lumera::MemoryWords {

// No full stop: it stands as a note on the capture card.
inline constexpr const char* highlightLine = "Stored on this computer. Nothing is sent";
inline constexpr const char* forgetReaches =
    "Forget removes it from the library, the search index, the log and the app's own backups.";
inline constexpr const char* forgetMisses =
    "It does not reach other backups of this computer, or what a provider has already received.";

} // namespace lumera::MemoryWords
