#pragma once

// Speech from espeak-ng into memory: the samples of a spoken text and where each word
// begins, in the text's own UTF-16 positions.

#include "Model/TextRange.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

struct SpokenText {
    struct Word {
        TextRange range;    // the word in the spoken text, in UTF-16 units
        double seconds = 0; // where its sound starts in the samples

        friend bool operator==(const Word&, const Word&) = default;
    };

    std::vector<qint16> samples; // mono
    int sampleRate = 0;          // in Hz
    std::vector<Word> words;

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }
};

struct EspeakSpeech {
    EspeakSpeech() = delete;

    using WordCallback = std::function<void(const SpokenText::Word&)>;
    // Takes each piece of sound as soon as it is made; false ends the speech there.
    using SampleCallback = std::function<bool(const qint16* samples, std::size_t count)>;

    // Speaks `text` with the voice whose identifier is `voice` (InstalledVoice::id; espeak-ng's
    // default voice when empty), calling `onWord` as each word's sound is made. With
    // `onSamples` the sound goes to it piece by piece, before the whole text is made, and is
    // not kept in the answer. None when espeak-ng cannot be loaded, the voice is unknown or
    // synthesis fails. Runs synchronously; calls from several threads take turns.
    // The rate of every sample espeak-ng makes, in Hz; 0 when it cannot be loaded.
    static int sampleRate();

    static std::optional<SpokenText> speak(const QString& text, const QString& voice = {},
                                           const WordCallback& onWord = {},
                                           const SampleCallback& onSamples = {});
};

} // namespace lumera
