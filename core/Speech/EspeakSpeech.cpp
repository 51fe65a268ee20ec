#include "Speech/EspeakSpeech.h"

#include "Speech/EspeakEngine.h"
#include "Speech/SpeechModule.h"

#include <algorithm>

namespace lumera {

namespace {

// What one synthesis collects from the pieces of sound the module hands over.
struct Collector {
    SpokenText spoken;
    const QString* text = nullptr;
    std::vector<qsizetype> unitOfCodePoint; // UTF-16 offset of each code point, then the end
    const EspeakSpeech::WordCallback* onWord = nullptr;
    const EspeakSpeech::SampleCallback* onSamples = nullptr;

    // espeak-ng counts positions in code points from 1; the text is UTF-16.
    TextRange range(int position, int length) const {
        const auto last = qsizetype(unitOfCodePoint.size()) - 1;
        const qsizetype first = std::clamp<qsizetype>(position - 1, 0, last);
        const qsizetype end = std::clamp<qsizetype>(first + std::max(length, 0), first, last);
        return {unitOfCodePoint[std::size_t(first)],
                unitOfCodePoint[std::size_t(end)] - unitOfCodePoint[std::size_t(first)]};
    }
};

// espeak-ng's own default voice, spoken when none is named.
constexpr const char* defaultVoice = "en";

std::vector<qsizetype> codePointOffsets(const QString& text) {
    std::vector<qsizetype> offsets;
    offsets.reserve(std::size_t(text.size()) + 1);
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate()) continue;
        offsets.push_back(at);
    }
    offsets.push_back(text.size());
    return offsets;
}

bool collect(Collector& collector, const std::int16_t* wav, int count, const std::vector<SpeechModule::Word>& words) {
    for (const SpeechModule::Word& event : words) {
        // espeak-ng sometimes adds an empty word at position 0 after reading out a symbol
        // (an emoji, say); it names no word of the text.
        if (event.position < 1 || event.length < 1) continue;
        const SpokenText::Word word{collector.range(event.position, event.length), double(event.audioMs) / 1000.0};
        // Reading out a symbol's name, espeak-ng places the name's later words on the space
        // after the symbol: they name no word of the text.
        if (QStringView(*collector.text).mid(word.range.location, word.range.length).trimmed().isEmpty())
            continue;
        collector.spoken.words.push_back(word);
        if (*collector.onWord) (*collector.onWord)(word);
    }
    if (!wav || count <= 0) return true;
    if (*collector.onSamples) return (*collector.onSamples)(wav, std::size_t(count));
    collector.spoken.samples.insert(collector.spoken.samples.end(), wav, wav + count);
    return true;
}

} // namespace

int EspeakSpeech::sampleRate() {
    std::lock_guard guard(EspeakEngine::lock());
    return EspeakEngine::start();
}

std::optional<SpokenText> EspeakSpeech::speak(const QString& text, const QString& voice,
                                              const WordCallback& onWord,
                                              const SampleCallback& onSamples) {
    std::lock_guard guard(EspeakEngine::lock());
    const int sampleRate = EspeakEngine::start();
    if (sampleRate == 0) return std::nullopt;
    SpeechModule* speech = EspeakEngine::module();
    const QByteArray name = voice.isEmpty() ? QByteArray(defaultVoice) : voice.toUtf8();
    if (!speech->setVoice(name.constData())) return std::nullopt;

    Collector collector;
    collector.spoken.sampleRate = sampleRate;
    collector.text = &text;
    collector.unitOfCodePoint = codePointOffsets(text);
    collector.onWord = &onWord;
    collector.onSamples = &onSamples;
    const bool spoken = speech->synthesize(text.toStdString(), [&](const std::int16_t* wav, int count,
                                                                   const std::vector<SpeechModule::Word>& words) {
        return collect(collector, wav, count, words);
    });
    if (!spoken) return std::nullopt;
    return std::move(collector.spoken);
}

} // namespace lumera
