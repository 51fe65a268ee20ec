#pragma once

// What the speech module (lumera-speech.so) does for the program: espeak-ng's synthesis and
// the sound server's stream, the only code that links them. A start that reads nothing aloud
// maps neither. Only this header is shared with the module: plain types, no state.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumera {

class SpeechModule {
public:
    static constexpr const char* fileName = "lumera-speech.so";
    static constexpr const char* entry = "lumera_speech_module";

    struct Voice {
        std::string identifier;
        std::string name;
        std::string languages; // espeak-ng's list: a priority byte before each name
    };
    // A word espeak-ng is about to say: its place in code points from 1, and where its sound
    // starts in ms.
    struct Word {
        int position = 0;
        int length = 0;
        int audioMs = 0;
    };
    // Takes a piece of sound (none with the last words) and the words made with it; false
    // ends the synthesis.
    using Take = std::function<bool(const std::int16_t* samples, int count, const std::vector<Word>& words)>;

    // The sound server's blocking stream for mono 16-bit samples.
    class Stream {
    public:
        virtual ~Stream() = default;
        virtual bool write(const std::int16_t* samples, std::size_t count) = 0;
        virtual void drain() = 0;
        virtual void flush() = 0;
        // Microseconds of what was written that are not yet heard; none when unknown.
        virtual std::int64_t latency() = 0;
    };

    virtual ~SpeechModule() = default;

    // espeak-ng started for synthesis into memory on first use; the sample rate in Hz, 0 when
    // it or its data cannot be loaded. Every call below into espeak-ng holds the caller's lock.
    virtual int start() = 0;
    virtual std::vector<Voice> voices() = 0;
    virtual bool setVoice(const char* name) = 0;
    // Speaks `utf8`, handing each piece of sound to `take` as it is made.
    virtual bool synthesize(const std::string& utf8, const Take& take) = 0;
    // A stream to the sound server at `rate` Hz; null when no server answers.
    virtual std::unique_ptr<Stream> open(int rate) = 0;
};

} // namespace lumera
