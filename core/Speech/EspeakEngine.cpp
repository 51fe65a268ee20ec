/*
 * Keeps the engine mutex and the module pointer in function-local statics, so a failed load stays
 * null and is not tried again.
 */
#include "Speech/EspeakEngine.h"

#include "Platform/Modules.h"
#include "Speech/SpeechModule.h"

namespace lumera::EspeakEngine {

std::mutex& lock() {
    static std::mutex engine;
    return engine;
}

SpeechModule* module() {
    static SpeechModule* const loaded = Modules::load<SpeechModule>(LUMERA_SPEECH_MODULE, "speech");
    return loaded;
}

int start() {
    SpeechModule* speech = module();
    return speech ? speech->start() : 0;
}

} // namespace lumera::EspeakEngine
