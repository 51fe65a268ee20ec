#pragma once

// The rules that choose among the installed voices: the best one for a language, and the
// order in which a language's voices are offered.

#include "Speech/InstalledVoice.h"

#include <optional>
#include <vector>

namespace lumera {

struct VoicePick {
    VoicePick() = delete;

    // `region` is a full language tag whose region is preferred; `systemDefault` the
    // identifier of the system's default voice for the language. None when no voice fits.
    static std::optional<InstalledVoice>
    best(const std::vector<InstalledVoice>& voices, const QString& language,
         const std::optional<QString>& region = std::nullopt,
         const std::optional<QString>& systemDefault = std::nullopt);

    // The language's voices: best quality first, then by name, then by language.
    static std::vector<InstalledVoice> choices(const std::vector<InstalledVoice>& voices,
                                               const QString& language);
};

} // namespace lumera
