/*
 * Gathers the per-token facts that frame grouping reads. Measures comes first, since Tags reads
 * its normalized words and punctuation flags; Terms holds key terms and matches them against the
 * same measures. Their arrays are indexed by token minus start, so Measures and Tags must be built
 * for the same range. Tags asks the tagger about one letter offset per word, and also joins
 * neighbouring name words into multi-word names.
 */
#include "Reading/ReadingFrameTags.h"

#include "Model/Graphemes.h"
#include "Reading/Pacing.h"
#include "Reading/ReadingFrames.h"

#include <unicode/uchar.h>

namespace lumera::FrameFacts {

namespace {

bool isNumberCharacter(char32_t c) {
    // The Unicode numeric type also covers characters such as ½ and Ⅳ, not just the digits 0 to 9.
    return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool anyNumber(QStringView text) {
    for (char32_t c : text.toUcs4())
        if (isNumberCharacter(c)) return true;
    return false;
}

bool firstIsNumber(QStringView text) {
    if (text.isEmpty()) return false;
    const QChar unit = text[0];
    if (unit.isHighSurrogate() && text.size() > 1)
        return isNumberCharacter(QChar::surrogateToUcs4(unit, text[1]));
    return isNumberCharacter(unit.unicode());
}

// Below U+0300 every UTF-16 unit but a carriage return is one character, so most words
// need no grapheme breaking.
bool isSimple(QStringView text) {
    for (QChar unit : text)
        if (unit.unicode() >= 0x300 || unit == u'\r') return false;
    return true;
}

int simpleLetters(QStringView text) {
    int letters = 0;
    for (QChar unit : text)
        if (unit.isLetterOrNumber() || unit.isMark()) ++letters;
    return letters;
}

using Class = WordTagger::LexicalClass;

bool isSmallClass(Class lexical) {
    return lexical == Class::determiner || lexical == Class::preposition ||
           lexical == Class::conjunction || lexical == Class::pronoun || lexical == Class::particle;
}

} // namespace

bool endsWithEndPunctuation(QStringView text) {
    static const QString closers = QStringLiteral("\"'\u201D\u2019)]");
    static const QString marks = QStringLiteral(",;:.!?\u2026");
    qsizetype end = text.size();
    // Closing marks are peeled off first: for `end.")` the loop drops the parenthesis and the
    // quote, then finds the full stop. Text made only of closers runs down to 0 and gives false.
    while (end > 0 && closers.contains(text[end - 1]))
        --end;
    return end > 0 && marks.contains(text[end - 1]);
}

Measures::Measures(const ReadingPlan& plan, int start, int end) : start(start) {
    const auto count = std::size_t(std::max(0, end - start));
    characters.reserve(count);
    letters.reserve(count);
    endsWithPunctuation.reserve(count);
    startsWithNumber.reserve(count);
    hasNumber.reserve(count);
    normalized.reserve(count);
    // Every array gets one entry per token, cards included, so at(token) is valid in all of them.
    // Skipping a token here would shift the facts of those after it.
    for (int i = start; i < end; ++i) {
        const QStringView text = plan.text(i);
        const bool simple = isSimple(text);
        characters.push_back(simple ? int(text.size()) : int(Graphemes::count(text)));
        letters.push_back(simple ? simpleLetters(text) : Pacing::letterCount(text));
        endsWithPunctuation.push_back(endsWithEndPunctuation(text));
        startsWithNumber.push_back(firstIsNumber(text));
        hasNumber.push_back(anyNumber(text));
        normalized.push_back(ReadingFrames::normalized(text));
    }
}

const QSet<QString>& Tags::auxiliaries() {
    static const QSet<QString> words = [] {
        QSet<QString> made;
        for (const QString& word :
             QStringLiteral("is are was were be been being am has have had do does did will "
                            "would can could should shall may might must not no nor")
                 .split(u' '))
            made.insert(word);
        return made;
    }();
    return words;
}

const QSet<QString>& Tags::objectPronouns() {
    static const QSet<QString> words{QStringLiteral("them"), QStringLiteral("him"),
                                     QStringLiteral("her"), QStringLiteral("me"),
                                     QStringLiteral("us")};
    return words;
}

// Offsets outside the block text are passed over, and so are surrogates, so a word written wholly
// with surrogate pairs gives −1 and stays untagged.
qsizetype Tags::firstLetter(const ReadingPlan::Token& token, const QString& blockText) {
    const qsizetype end = token.range.end();
    for (qsizetype at = token.range.location; at < end; ++at) {
        if (at < 0 || at >= blockText.size()) continue;
        const QChar unit = blockText[at];
        if (unit.isSurrogate()) continue;
        if (unit.isLetterOrNumber() || unit.isMark()) return at;
    }
    return -1;
}

// A token inside a name also gives 0, because only the first token is a key. Callers have to step
// over the whole name from its start.
int Tags::name(int token) const {
    const auto found = names.find(token);
    return found == names.end() ? 0 : found->second;
}

// `end` must not be below `start`, as the difference becomes an unsigned size;
// ReadingFrames::frames returns before this for an empty range. `verbs` and `objects` take their
// size from `small`, which relies on `small` being declared before them.
Tags::Tags(const ReadingPlan& plan, int start, int end, const Measures& measures,
           const WordTagger::Factory& makeTagger)
    : start(start), small(std::size_t(end - start)), verbs(small.size()), objects(small.size()) {
    const std::unique_ptr<WordTagger> tagger = makeTagger();
    int taggedBlock = -1;
    QString text;
    struct Previous {
        int token = -1;
        WordTagger::NameType type{};
    } previous;
    int openName = -1; // first token of the name that ends at previous.token
    for (int i = start; i < end; ++i) {
        const ReadingPlan::Token& token = plan.tokens[std::size_t(i)];
        if (!token.isWord()) continue;
        // The tagger gets a block's whole text once, when its first word comes up, so offsets
        // passed later are offsets in that block. Forgetting the previous name here keeps a name
        // from running across two blocks.
        if (token.block != taggedBlock) {
            taggedBlock = token.block;
            text = plan.document.blocks[std::size_t(token.block)].text();
            tagger->setText(text);
            previous = {};
            openName = -1;
        }
        const qsizetype at = firstLetter(token, text);
        if (at < 0) continue;
        const QString& n = measures.normalized[measures.at(i)];
        const bool code = plan.marks(token).contains(Marks::code);
        const std::size_t k = std::size_t(i - start);
        if (const auto lexical = tagger->lexicalClass(at)) {
            // Auxiliaries count as small whatever class the tagger gives them, so "is" can be both
            // small and a verb. Code words are never small, and so stay content.
            if (!code && (isSmallClass(*lexical) || auxiliaries().contains(n))) small[k] = 1;
            if (*lexical == Class::verb) verbs[k] = 1;
        }
        if (objectPronouns().contains(n)) objects[k] = 1;

        const auto type = tagger->nameType(at);
        // The tagger's three name types are exactly the ones that count.
        if (!type || code || !token.isWord()) continue;
        // Two name words join only when they are neighbours of the same type with no punctuation
        // or sentence end between them.
        if (previous.token >= 0 && previous.token == i - 1 && previous.type == *type) {
            const ReadingPlan::Token& before = plan.tokens[std::size_t(i - 1)];
            if (!measures.endsWithPunctuation[measures.at(i - 1)] &&
                before.isWord() && !before.endsSentence) {
                // With name words at 10, 11 and 12, token 11 sets names[10] to 2, then 12 finds 10
                // + 2 equal to itself and raises it to 3. If a comma after 11 parts them, 13 finds
                // 12 instead of itself and starts a new name at 12.
                if (openName >= 0 && openName + names[openName] == i) {
                    ++names[openName];
                } else {
                    openName = i - 1;
                    names[openName] = 2;
                }
            }
        }
        // Set even when nothing was joined, so this word can begin a name with the next one.
        previous = {i, *type};
    }
}

Terms::Terms(const std::vector<QString>& keyIdeas) {
    for (const QString& idea : keyIdeas) {
        std::vector<QString> words;
        for (const QString& piece : idea.split(u' ', Qt::SkipEmptyParts)) {
            QString word = ReadingFrames::normalized(piece);
            if (!word.isEmpty()) words.push_back(std::move(word));
        }
        // One-word terms go to the set that SentenceGrouping::alone looks up, longer ones to the
        // list match() scans. Ideas of five or more words, or with nothing left after normalizing,
        // are dropped.
        if (words.size() == 1)
            this->words.insert(words.front());
        else if (words.size() >= 2 && words.size() <= 4)
            phrases.push_back(std::move(words));
    }
}

int Terms::match(int token, int limit, const Measures& measures) const {
    const std::size_t at = measures.at(token);
    // Two numbers in a row, such as "10 000", count as a term of 2 even without key ideas, unless
    // punctuation ends the first.
    if (measures.startsWithNumber[at] && token + 1 < limit && measures.startsWithNumber[at + 1] &&
        !measures.endsWithPunctuation[at])
        return 2;
    // The first phrase that matches wins, not the longest, so the order of the key ideas matters
    // when one phrase begins another.
    for (const auto& phrase : phrases) {
        const int n = int(phrase.size());
        if (token + n > limit) continue;
        bool same = true;
        for (int w = 0; w < n && same; ++w)
            same = measures.normalized[at + std::size_t(w)] == phrase[std::size_t(w)];
        if (same) return n;
    }
    return 0;
}

} // namespace lumera::FrameFacts
