#pragma once

// The one espeak-ng engine of the process, in the speech module. espeak-ng keeps global
// state, so it is started once and only one thread talks to it at a time: hold lock() around
// every call into it.

#include <mutex>

namespace lumera {
class SpeechModule;
}

namespace lumera::EspeakEngine {

std::mutex& lock();

// The speech module, loaded on first use; null, with a warning once, when it cannot be.
SpeechModule* module();

// Starts the engine on first use, for synthesis into memory (it never plays sound itself and
// never ends the process on an error). The sample rate in Hz, or 0 when the module, espeak-ng
// or its data cannot be loaded. Call with lock() held.
int start();

} // namespace lumera::EspeakEngine
