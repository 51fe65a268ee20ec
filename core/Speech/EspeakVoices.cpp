#include "Speech/EspeakVoices.h"

#include "Speech/EspeakEngine.h"

#include <espeak-ng/speak_lib.h>

namespace lumera {

namespace {

// The list holds a priority byte before each language name; the first is the voice's own.
QString firstLanguage(const char* languages) {
    if (!languages || languages[0] == '\0') return {};
    return QString::fromUtf8(languages + 1);
}

} // namespace

std::vector<InstalledVoice> EspeakVoices::installed() {
    std::lock_guard guard(EspeakEngine::lock());
    std::vector<InstalledVoice> voices;
    if (EspeakEngine::start() == 0) return voices;
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (; list && *list; ++list) {
        const espeak_VOICE& voice = **list;
        if (!voice.identifier) continue;
        voices.emplace_back(QString::fromUtf8(voice.identifier),
                            QString::fromUtf8(voice.name ? voice.name : voice.identifier),
                            firstLanguage(voice.languages), InstalledVoice::Quality::standard,
                            false, false);
    }
    return voices;
}

} // namespace lumera
