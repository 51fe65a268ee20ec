/*
 * Speaks a section as one unit per sentence and keeps the page in step with the voice.
 * speakSectionFromPosition gathers the units and hands their texts to the ReadAloud driver, whose
 * callbacks come back with a unit index and a text range; token maps that range to a plan token so
 * the page can scroll to it. When the driver finishes, the section is finished too. Speech is
 * started through speakFromPosition, which folds calls made during a start into another pass.
 */
#include "reader/ReaderSession.h"

#include "reader/GuideState.h"
#include "reader/ReadAloud.h"

#include "Speech/SystemVoice.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <set>

// Read aloud: the voice speaks the section from the sentence at the position, the page
// follows the spoken word, and a finished section hands on to the next one.

namespace lumera {

// Reads the number out of a key: s12 gives 12, while s alone, x12 and s1a give nothing. s-3 gives
// -3, so the caller must check the range, as sentenceOfKey does.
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
    bool ok = false;
    // A lone sign or a number too large for int gets through the loop and is turned down here.
    const int value = number.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

GuideState& ReaderSession::guide() {
    if (!guide_) {
        guide_ = new GuideState(*this, clock_, settings_);
        guide_->setParent(this);
    }
    return *guide_;
}

ReadAloud& ReaderSession::speech() {
    if (!speech_) {
        // The callbacks hold this copy, so neither has to capture the session.
        const ReaderSettings settings = settings_;
        speech_ = new ReadAloud(
            [settings] {
                return std::make_unique<SystemVoice>([settings] { return settings.macVoice(); });
            },
            this);
    }
    return *speech_;
}

void ReaderSession::setReadingAloud(bool on) {
    assign(readingAloud_, on, Field::readingAloud);
}

void ReaderSession::toggleReadAloud() {
    readingAloud_ = !readingAloud_;
    emit changed(Field::readingAloud);
    // readingAloud_ must be set by now, because speakSectionFromPosition stops the voice when it
    // is off.
    if (readingAloud_) {
        guide().stop();
        speakFromPosition();
    } else {
        stopReadAloud();
    }
}

void ReaderSession::stopReadAloud() {
    speech().stop();
    setSpoken(std::nullopt);
}

void ReaderSession::stopEveryAid() {
    guide().stop();
    stopReadAloud();
}

void ReaderSession::speakFromPosition() {
    // A call that arrives during a start only asks for another pass, which reads the position
    // afresh. Nesting instead would replace the driver's callbacks halfway through the outer call.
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

void ReaderSession::speakSectionFromPosition() {
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!readingAloud_ || screen() != Screen::page || !section) {
        stopReadAloud();
        return;
    }
    int start = section->tokens.lower;
    if (const ReadingPlan::Token* token = currentToken()) {
        // Speech begins at the start of a sentence: position 25 in a sentence from 20 speaks from
        // 20. A token without a sentence starts at the position itself.
        const auto sentence = token->sentence;
        start = sentence && *sentence >= 0 && *sentence < int(plan_->sentences.size())
                    ? plan_->sentences[std::size_t(*sentence)].tokens.lower
                    : position_;
    }
    // Keeps a sentence that begins before the section from pulling the start back out of it.
    start = std::max(start, section->tokens.lower);
    // Shared with the callbacks, which run after this call returns. The index they receive counts
    // units in this list, not sentences in the plan.
    const auto units = std::make_shared<const std::vector<SpeechUnit>>(
        speechUnits(start, section->tokens.upper));

    QPointer<ReaderSession> self(this);
    ReadAloud& driver = speech();
    driver.onWord = [self, units](int index, TextRange range) {
        if (!self || index < 0 || index >= int(units->size()))
            return;
        const QString key = (*units)[std::size_t(index)].key;
        self->setSpoken(SpokenWord{key, range});
        const std::optional<int> token = self->token(key, range);
        if (!token || !self->layout_)
            return;
        if (const auto rect = self->layout_->rect(*token))
            self->scrollToShow(rect->toRectF());
    };
    driver.onFinish = [self, units] {
        if (!self)
            return;
        self->setSpoken(std::nullopt);
        if (const ReadingPlan::Section* section = self->plan_->section(self->position_)) {
            const ReadingPlan::Section finished = *section;
            self->finishSection(finished);
        }
    };
    setSpoken(std::nullopt);
    std::vector<QString> texts;
    texts.reserve(units->size());
    for (const SpeechUnit& unit : *units)
        texts.push_back(unit.text);
    driver.speak(texts);
}

std::vector<SpeechUnit> ReaderSession::speechUnits(int from, int to) const {
    std::vector<SpeechUnit> units;
    // The first word met from a sentence adds a unit with the whole sentence text, even when from
    // lies in its middle.
    std::set<int> met;
    const int end = std::min(to, int(plan_->tokens.size()));
    for (int index = std::max(from, 0); index < end; ++index) {
        const ReadingPlan::Token& token = plan_->tokens[std::size_t(index)];
        if (!token.isWord() || !token.sentence)
            continue;
        const int sentence = *token.sentence;
        if (sentence < 0 || sentence >= int(plan_->sentences.size()) || !met.insert(sentence).second)
            continue;
        units.push_back({SpeechUnit::keyOf(sentence), plan_->sentences[std::size_t(sentence)].text});
    }
    return units;
}

std::optional<int> ReaderSession::sentenceOfKey(const QString& spokenKey) const {
    const std::optional<int> index = SpeechUnit::sentence(spokenKey);
    if (!index || *index < 0 || *index >= int(plan_->sentences.size()))
        return std::nullopt;
    return index;
}

std::optional<int> ReaderSession::token(const QString& spokenKey, TextRange range) const {
    const std::optional<int> index = sentenceOfKey(spokenKey);
    if (!index)
        return std::nullopt;
    const ReadingPlan::Sentence& sentence = plan_->sentences[std::size_t(*index)];
    qsizetype cursor = 0;
    for (int at = sentence.tokens.lower; at < sentence.tokens.upper; ++at) {
        if (at < 0 || at >= int(plan_->tokens.size()))
            continue;
        const ReadingPlan::Token& token = plan_->tokens[std::size_t(at)];
        if (!token.isWord())
            continue;
        // Searching from the cursor tells repeated words apart: in "the dog and the cat" the
        // second "the" is found at 12, not at 0.
        const qsizetype found = sentence.text.indexOf(token.text, cursor, Qt::CaseSensitive);
        if (found < 0)
            continue;
        const qsizetype end = found + token.text.size();
        // In "The cat sat" with a range from 4 to 7, "The" overlaps by -1 and is passed over,
        // while "cat" overlaps by 3 and is returned. A range that covers only a space or
        // punctuation falls to the next word, through the second condition.
        const qsizetype overlap = std::min(end, range.end()) - std::max(found, range.location);
        if (overlap > 0 || found >= range.location)
            return at;
        cursor = end;
    }
    return std::nullopt;
}

std::optional<int> ReaderSession::spokenTokenOnPage() {
    if (!readingAloud_ || !spoken_ || !shownTokens_)
        return std::nullopt;
    const std::optional<int> index = sentenceOfKey(spoken_->key);
    if (!index)
        return std::nullopt;
    const int first = plan_->sentences[std::size_t(*index)].tokens.lower;
    if (first >= shownTokens_->lower && first < shownTokens_->upper)
        return first;
    // The spoken sentence does not start on the page shown, so speech starts again from the
    // reading position and this call has no token to give.
    speakFromPosition();
    return std::nullopt;
}

} // namespace lumera
