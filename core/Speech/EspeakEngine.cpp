#include "Speech/EspeakEngine.h"

#include <espeak-ng/speak_lib.h>

namespace lumera::EspeakEngine {

std::mutex& lock() {
    static std::mutex engine;
    return engine;
}

int start() {
    static const int sampleRate = [] {
        // Sound comes back in pieces of 40 ms, so that the first is heard soon after the start.
        const int rate =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 40, nullptr, espeakINITIALIZE_DONT_EXIT);
        return rate > 0 ? rate : 0;
    }();
    return sampleRate;
}

} // namespace lumera::EspeakEngine
