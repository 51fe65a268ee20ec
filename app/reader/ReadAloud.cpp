/*
 * Speaks the section at the host's position sentence by sentence and makes the page follow the
 * voice. Starting builds one speech unit per sentence and hands the texts to the engine, which
 * reports back each word heard and the end of the run. A word becomes the spoken word and is
 * mapped to a token for the host to show; the end asks the host to finish the section. Each unit's
 * key carries its sentence index, which is how a heard word finds its way back to the plan.
 * Stopping silences the voice but leaves the reading-aloud flag as it was.
 */
#include "reader/ReadAloud.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <algorithm>
#include <set>

namespace lumera {

// Reads the index out of a key: "s12" gives 12, while "s" and "x12" give none. "s-3" gives -3, so
// callers must still check the range.
std::optional<int> SpeechUnit::sentence(const QString& key) {
    if (key.size() < 2 || key[0] != QLatin1Char('s'))
        return std::nullopt;
    const QStringView number = QStringView(key).mid(1);
    // Only a decimal number, with at most a sign before it.
    for (qsizetype at = 0; at < number.size(); ++at) {
        const QChar c = number[at];
        const bool sign = at == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-'));
        if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return std::nullopt;
    }
    // A lone sign or a number too large for an int passes the character check and fails here.
    bool ok = false;
    const int value = number.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

ReadAloud::ReadAloud(ReadAloudHost& host, MakeVoice makeVoice, QObject* parent)
    : QObject(parent), host_(host), makeVoice_(std::move(makeVoice)) {}

ReadAloud::~ReadAloud() {
    if (engine_)
        engine_->stop();
}

// MARK: State

void ReadAloud::setReadingAloud(bool on) {
    if (readingAloud_ == on)
        return;
    readingAloud_ = on;
    emit changed(Field::readingAloud);
}

void ReadAloud::setSpoken(std::optional<SpokenWord> word) {
    if (spoken_ == word)
        return;
    spoken_ = std::move(word);
    emit changed(Field::spoken);
}

void ReadAloud::toggle() {
    readingAloud_ = !readingAloud_;
    emit changed(Field::readingAloud);
    // The flag is already set by now; speaking checks it and would stop at once if it were still
    // off.
    if (readingAloud_) {
        host_.stopGuide();
        speakFromPosition();
    } else {
        stop();
    }
}

void ReadAloud::stop() {
    stopVoice();
    setSpoken(std::nullopt);
}

// MARK: Speaking

void ReadAloud::speakFromPosition() {
    // A call made while another is running only asks for one more round, so a listener or the host
    // can trigger a restart without recursion. The next round reads the position afresh.
    if (speakingFromPosition_) {
        speakAgain_ = true;
        return;
    }
    const QScopedValueRollback busy(speakingFromPosition_, true);
    do {
        speakAgain_ = false;
        speakSectionFromPosition();
    } while (speakAgain_);
}

void ReadAloud::speakSectionFromPosition() {
    const ReadingPlan& plan = host_.plan();
    const int position = host_.position();
    const ReadingPlan::Section* section = plan.section(position);
    // The flag stays on here, so a later call can speak again once there is a section on the page.
    if (!readingAloud_ || !host_.onPage() || !section) {
        stop();
        return;
    }
    int start = section->tokens.lower;
    if (position >= 0 && position < int(plan.tokens.size())) {
        const OptionalIndex sentence = plan.sentenceOf(position);
        start = sentence ? plan.sentences[std::size_t(*sentence)].tokens.lower : position;
    }
    // A sentence may begin before its section: with the section at 100 and the sentence at 95,
    // scanning starts at 100. The sentence is still spoken whole, since a unit takes its full
    // text.
    start = std::max(start, section->tokens.lower);
    // A new list replaces the old one rather than changing it, so a callback still holding the old
    // units keeps them intact.
    units_ = std::make_shared<const std::vector<SpeechUnit>>(speechUnits(start, section->tokens.upper));
    setSpoken(std::nullopt);
    std::vector<QString> texts;
    texts.reserve(units_->size());
    for (const SpeechUnit& unit : *units_)
        texts.push_back(unit.text);
    speak(texts);
}

void ReadAloud::heardWord(int index, TextRange range) {
    // Held here: what follows may speak again and replace the units.
    const auto units = units_;
    if (!units || index < 0 || index >= int(units->size()))
        return;
    const QString key = (*units)[std::size_t(index)].key;
    // Set before the host is asked to show the token, so the host already finds the new word.
    setSpoken(SpokenWord{key, range});
    if (const std::optional<int> at = token(key, range))
        host_.showToken(*at);
}

void ReadAloud::heardFinish() {
    setSpoken(std::nullopt);
    if (const ReadingPlan::Section* section = host_.plan().section(host_.position())) {
        // Copied so that the section handed over stays valid even if the host changes its plan
        // while finishing it.
        const ReadingPlan::Section finished = *section;
        host_.finishSection(finished);
    }
}

std::vector<SpeechUnit> ReadAloud::speechUnits(int from, int to) const {
    const ReadingPlan& plan = host_.plan();
    std::vector<SpeechUnit> units;
    std::set<int> met;
    const int end = std::min(to, int(plan.tokens.size()));
    for (int index = std::max(from, 0); index < end; ++index) {
        const ReadingPlan::Token& token = plan.tokens[std::size_t(index)];
        if (!token.isWord())
            continue;
        const OptionalIndex holding = plan.sentenceOf(index);
        // Each sentence is taken at its first word and skipped afterwards; a sentence without
        // words in the range gives no unit.
        if (!holding || !met.insert(*holding).second)
            continue;
        const int sentence = *holding;
        units.push_back(
            {SpeechUnit::keyOf(sentence), plan.text(plan.sentences[std::size_t(sentence)])});
    }
    return units;
}

std::optional<int> ReadAloud::sentenceOfKey(const QString& spokenKey) const {
    const std::optional<int> index = SpeechUnit::sentence(spokenKey);
    if (!index || *index < 0 || *index >= int(host_.plan().sentences.size()))
        return std::nullopt;
    return index;
}

// Walks the sentence's words, searching for each from the end of the last match, so repeated words
// are told apart. In "the cat the dog", a range at 8 of length 3 passes the first "the" (0 to 3)
// and "cat" (4 to 7) and returns the second "the".
std::optional<int> ReadAloud::token(const QString& spokenKey, TextRange range) const {
    const std::optional<int> index = sentenceOfKey(spokenKey);
    if (!index)
        return std::nullopt;
    const ReadingPlan& plan = host_.plan();
    const ReadingPlan::Sentence& sentence = plan.sentences[std::size_t(*index)];
    const QString text = plan.text(sentence);
    qsizetype cursor = 0;
    for (int at = sentence.tokens.lower; at < sentence.tokens.upper; ++at) {
        if (at < 0 || at >= int(plan.tokens.size()))
            continue;
        const ReadingPlan::Token& token = plan.tokens[std::size_t(at)];
        if (!token.isWord())
            continue;
        const QStringView word = plan.text(token);
        const qsizetype found = text.indexOf(word, cursor, Qt::CaseSensitive);
        if (found < 0)
            continue;
        const qsizetype end = found + word.size();
        const qsizetype overlap = std::min(end, range.end()) - std::max(found, range.location);
        // A range that is empty or covers only a space takes the next word; one past the last word
        // gives none.
        if (overlap > 0 || found >= range.location)
            return at;
        cursor = end;
    }
    return std::nullopt;
}

std::optional<int> ReadAloud::spokenTokenOnPage() {
    const std::optional<TokenRange> shown = host_.shownTokens();
    if (!readingAloud_ || !spoken_ || !shown)
        return std::nullopt;
    const std::optional<int> index = sentenceOfKey(spoken_->key);
    if (!index)
        return std::nullopt;
    const int first = host_.plan().sentences[std::size_t(*index)].tokens.lower;
    if (first >= shown->lower && first < shown->upper)
        return first;
    // The spoken sentence does not start on the page, so speech restarts from the position. Asking
    // for the token can therefore change what is being spoken.
    speakFromPosition();
    return std::nullopt;
}

// MARK: The voice

SpeechEngine& ReadAloud::system() {
    if (!system_)
        system_ = makeVoice_();
    return *system_;
}

void ReadAloud::useVoice(std::unique_ptr<SpeechEngine> voice) {
    // Must come before the swap, because the engine pointer may refer to the voice about to be
    // destroyed.
    stopVoice();
    system_ = std::move(voice);
}

void ReadAloud::speak(const std::vector<QString>& texts) {
    stopVoice();
    SpeechEngine& voice = system();
    QPointer<ReadAloud> self(this);
    // Both callbacks are set before speaking begins, so no early report is lost, and they do
    // nothing once this object is gone.
    voice.onWord = [self](int index, TextRange range) {
        if (self)
            self->heardWord(index, range);
    };
    voice.onFinish = [self] {
        if (self)
            self->heardFinish();
    };
    engine_ = &voice;
    voice.speak(texts);
}

void ReadAloud::stopVoice() {
    if (engine_)
        engine_->stop();
    // This pointer does not own the voice, which is kept for the next run.
    engine_ = nullptr;
}

} // namespace lumera
