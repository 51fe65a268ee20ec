#include "Speech/EspeakVoices.h"

#include <espeak-ng/speak_lib.h>
#include <mutex>

namespace lumera {

namespace {

// espeak-ng is one global engine: it is started once and only one thread talks to it at a time.
std::mutex& engineLock() {
    static std::mutex lock;
    return lock;
}

bool engineStarted() {
    // Synchronous output plays nothing; the engine must never end the process on an error.
    static const bool started =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) > 0;
    return started;
}

// The list holds a priority byte before each language name; the first is the voice's own.
QString firstLanguage(const char* languages) {
    if (!languages || languages[0] == '\0') return {};
    return QString::fromUtf8(languages + 1);
}

} // namespace

std::vector<InstalledVoice> EspeakVoices::installed() {
    std::lock_guard guard(engineLock());
    std::vector<InstalledVoice> voices;
    if (!engineStarted()) return voices;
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
