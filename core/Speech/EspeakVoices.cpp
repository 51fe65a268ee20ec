#include "Speech/EspeakVoices.h"

#include "Speech/EspeakEngine.h"
#include "Speech/SpeechModule.h"

namespace lumera {

namespace {

// The list holds a priority byte before each language name; the first is the voice's own.
QString firstLanguage(const std::string& languages) {
    if (languages.empty()) return {};
    return QString::fromStdString(languages.substr(1));
}

} // namespace

std::vector<InstalledVoice> EspeakVoices::installed() {
    std::lock_guard guard(EspeakEngine::lock());
    std::vector<InstalledVoice> voices;
    if (EspeakEngine::start() == 0) return voices;
    for (const SpeechModule::Voice& voice : EspeakEngine::module()->voices())
        voices.emplace_back(QString::fromStdString(voice.identifier), QString::fromStdString(voice.name),
                            firstLanguage(voice.languages), InstalledVoice::Quality::standard, false, false);
    return voices;
}

} // namespace lumera
