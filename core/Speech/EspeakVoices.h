#pragma once

// The speech voices installed on this system, read from espeak-ng.

#include "Speech/InstalledVoice.h"

#include <vector>

namespace lumera {

struct EspeakVoices {
    EspeakVoices() = delete;

    // Every installed voice, in espeak-ng's order: its identifier, name and first language.
    // espeak-ng knows no quality tiers, novelty or personal voices, so every voice is a plain
    // standard one. Empty when espeak-ng or its data cannot be loaded.
    static std::vector<InstalledVoice> installed();
};

} // namespace lumera
