/*
 * Puts espeak-ng and PulseAudio's simple stream behind the SpeechModule interface and exports one
 * instance through a C function. start() has to come before the other espeak-ng calls. During
 * synthesize() a file-wide pointer leads to the caller's Take, and espeak-ng calls back into
 * collect(), which hands over sound and words. That shared pointer is why callers must hold one
 * lock around these calls; the streams from open() do not use it.
 */
#include "Speech/SpeechModule.h"

#include <algorithm>
#include <espeak-ng/speak_lib.h>
#include <pulse/simple.h>

namespace lumera {

namespace {

// The synthesis under way; set and cleared while the caller holds the engine's lock.
const SpeechModule::Take* current = nullptr;

// Called by espeak-ng for each piece of sound. The events are an array that ends with a terminator
// entry rather than a count.
int collect(short* wav, int count, espeak_EVENT* events) {
    if (!current) return 0;
    std::vector<SpeechModule::Word> words;
    for (espeak_EVENT* event = events; event && event->type != espeakEVENT_LIST_TERMINATED; ++event)
        if (event->type == espeakEVENT_WORD)
            words.push_back({event->text_position, event->length, event->audio_position});
    // A call without sound still passes its words on, with a null pointer and a count of 0, so
    // words reported at the very end are not lost.
    const bool goOn = (*current)(wav && count > 0 ? wav : nullptr, wav ? std::max(count, 0) : 0, words);
    return goOn ? 0 : 1; // 1 ends synthesis
}

class SoundStream : public SpeechModule::Stream {
public:
    // Takes ownership of the stream, which the destructor frees.
    explicit SoundStream(pa_simple* stream) : stream_(stream) {}
    ~SoundStream() override { pa_simple_free(stream_); }

    bool write(const std::int16_t* samples, std::size_t count) override {
        int error = 0;
        // PulseAudio counts bytes, not samples: 441 samples are 882 bytes.
        return pa_simple_write(stream_, samples, count * sizeof(std::int16_t), &error) >= 0;
    }
    void drain() override {
        int error = 0;
        pa_simple_drain(stream_, &error);
    }
    void flush() override {
        int error = 0;
        pa_simple_flush(stream_, &error);
    }
    std::int64_t latency() override {
        int error = 0;
        const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
        // PulseAudio reports failure as the highest unsigned value, which is turned into 0 here
        // instead of a negative latency.
        return latency == pa_usec_t(-1) ? 0 : std::int64_t(latency);
    }

private:
    pa_simple* stream_;
};

class Espeak : public SpeechModule {
public:
    int start() override {
        // The static runs the initialization once; a failure is kept as 0 and not tried again.
        static const int sampleRate = [] {
            // Sound comes back in pieces of 40 ms, so that the first is heard soon after the start.
            const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 40, nullptr, espeakINITIALIZE_DONT_EXIT);
            return rate > 0 ? rate : 0;
        }();
        return sampleRate;
    }

    std::vector<Voice> voices() override {
        std::vector<Voice> found;
        // The list ends with a null pointer and belongs to espeak-ng, so the strings are copied
        // into each Voice.
        for (const espeak_VOICE** list = espeak_ListVoices(nullptr); list && *list; ++list) {
            const espeak_VOICE& voice = **list;
            if (!voice.identifier) continue;
            found.push_back({voice.identifier, voice.name ? voice.name : voice.identifier,
                             voice.languages ? voice.languages : ""});
        }
        return found;
    }

    bool setVoice(const char* name) override { return espeak_SetVoiceByName(name) == EE_OK; }

    bool synthesize(const std::string& utf8, const Take& take) override {
        espeak_SetSynthCallback(collect);
        current = &take;
        // The size includes the closing zero byte. With synchronous output the call returns after
        // the last callback, so `take` outlives its use and the pointer can be cleared right
        // after.
        const espeak_ERROR result = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                                 espeakCHARS_UTF8, nullptr, nullptr);
        current = nullptr;
        return result == EE_OK;
    }

    std::unique_ptr<Stream> open(int rate) override {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(rate), 1};
        // A small buffer keeps the words told close to the words heard.
        const uint32_t tenth = uint32_t(rate / 10 * 2);
        const pa_buffer_attr buffer{uint32_t(-1), tenth, uint32_t(-1), uint32_t(-1), uint32_t(-1)};
        int error = 0;
        pa_simple* stream = pa_simple_new(nullptr, "Lumera", PA_STREAM_PLAYBACK, nullptr, "Read aloud", &spec,
                                          nullptr, &buffer, &error);
        if (!stream) return nullptr;
        return std::make_unique<SoundStream>(stream);
    }
};

} // namespace

} // namespace lumera

// C linkage keeps the symbol name equal to SpeechModule::entry, so it can be found by that text.
extern "C" __attribute__((visibility("default"))) lumera::SpeechModule* lumera_speech_module() {
    // The one instance belongs to the module; callers get a plain pointer and must not delete it.
    static lumera::Espeak module;
    return &module;
}
