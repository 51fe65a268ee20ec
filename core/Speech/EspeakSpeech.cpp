#include "Speech/EspeakSpeech.h"

#include "Speech/EspeakEngine.h"

#include <algorithm>
#include <espeak-ng/speak_lib.h>

namespace lumera {

namespace {

// What one synthesis collects; reached from the engine's callback through user_data.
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

// The synthesis under way; set and cleared with the engine lock held.
Collector* current = nullptr;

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

int collect(short* wav, int count, espeak_EVENT* events) {
    Collector* collector = current;
    if (!collector) return 0;
    for (espeak_EVENT* event = events; event && event->type != espeakEVENT_LIST_TERMINATED;
         ++event) {
        // espeak-ng sometimes adds an empty word at position 0 after reading out a symbol
        // (an emoji, say); it names no word of the text.
        if (event->type != espeakEVENT_WORD || event->text_position < 1 || event->length < 1)
            continue;
        const SpokenText::Word word{collector->range(event->text_position, event->length),
                              double(event->audio_position) / 1000.0};
        // Reading out a symbol's name, espeak-ng places the name's later words on the space
        // after the symbol: they name no word of the text.
        if (QStringView(*collector->text).mid(word.range.location, word.range.length).trimmed().isEmpty())
            continue;
        collector->spoken.words.push_back(word);
        if (*collector->onWord) (*collector->onWord)(word);
    }
    if (!wav || count <= 0) return 0;
    if (*collector->onSamples)
        return (*collector->onSamples)(wav, std::size_t(count)) ? 0 : 1; // 1 ends synthesis
    collector->spoken.samples.insert(collector->spoken.samples.end(), wav, wav + count);
    return 0; // go on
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
    const QByteArray name = voice.isEmpty() ? QByteArray(defaultVoice) : voice.toUtf8();
    if (espeak_SetVoiceByName(name.constData()) != EE_OK) return std::nullopt;

    Collector collector;
    collector.spoken.sampleRate = sampleRate;
    collector.text = &text;
    collector.unitOfCodePoint = codePointOffsets(text);
    collector.onWord = &onWord;
    collector.onSamples = &onSamples;
    const QByteArray bytes = text.toUtf8();
    espeak_SetSynthCallback(collect);
    current = &collector;
    const espeak_ERROR result = espeak_Synth(bytes.constData(), std::size_t(bytes.size()) + 1, 0,
                                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    current = nullptr;
    if (result != EE_OK) return std::nullopt;
    return std::move(collector.spoken);
}

} // namespace lumera
