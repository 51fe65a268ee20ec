#include "Model/Words.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace lumera {

namespace {

using Tokenizer = std::unique_ptr<icu::BreakIterator>;

bool isWhiteSpaceUnit(char16_t unit) {
    if ((unit >= 0x09 && unit <= 0x0D) || unit == 0x20) return true;
    if (unit < 0x80 || U16_IS_SURROGATE(unit)) return false;
    if (unit == 0x85) return true;
    const auto type = u_charType(unit);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isCode(const std::vector<Marks>& marks, qsizetype unit) {
    return unit >= 0 && unit < qsizetype(marks.size()) &&
           marks[std::size_t(unit)].contains(Marks::code);
}

// A unit of a script written without spaces between words.
bool needsSegmenting(char16_t u) {
    return u >= 0x0E00 &&
           ((u <= 0x0EFF) || (u >= 0x1000 && u <= 0x109F) || (u >= 0x1780 && u <= 0x17FF) ||
            (u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) ||
            (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
            (u >= 0xFF66 && u <= 0xFF9F));
}

Tokenizer makeTokenizer() {
    UErrorCode status = U_ZERO_ERROR;
    Tokenizer tokenizer(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return nullptr;
    return tokenizer;
}

// The word tokens (letters, numbers, kana, ideographs; never spaces or punctuation) of the
// range, as ranges of the whole text.
std::vector<TextRange> wordTokens(TextRange range, const QString& text,
                                  icu::BreakIterator& tokenizer) {
    const icu::UnicodeString piece(false,
                                   reinterpret_cast<const UChar*>(text.utf16()) + range.location,
                                   int32_t(range.length));
    tokenizer.setText(piece);
    std::vector<TextRange> tokens;
    int32_t start = tokenizer.first();
    for (int32_t end = tokenizer.next(); end != icu::BreakIterator::DONE;
         start = end, end = tokenizer.next()) {
        if (tokenizer.getRuleStatus() != UBRK_WORD_NONE)
            tokens.push_back({range.location + start, end - start});
    }
    return tokens;
}

bool opensWord(char16_t unit) {
    if (U16_IS_SURROGATE(unit)) return false;
    const auto type = u_charType(unit);
    return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;
}

// Cuts the range before each token after the first, so that the pieces cover the range
// without gaps: an opening bracket or quote goes with the word after it, other punctuation
// with the word before, and inline code is never cut.
std::vector<TextRange> segment(TextRange range, const QString& text,
                               const std::vector<Marks>& marks, icu::BreakIterator& tokenizer) {
    const std::vector<TextRange> tokens = wordTokens(range, text, tokenizer);
    std::vector<qsizetype> cuts{range.location};
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const qsizetype previousEnd = tokens[i - 1].end();
        qsizetype cut = tokens[i].location;
        while (cut > previousEnd && opensWord(text[cut - 1].unicode()))
            --cut;
        if (cut > cuts.back() && !(isCode(marks, cut) && isCode(marks, cut - 1)))
            cuts.push_back(cut);
    }
    std::vector<TextRange> pieces;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const qsizetype end = i + 1 < cuts.size() ? cuts[i + 1] : range.end();
        pieces.push_back({cuts[i], end - cuts[i]});
    }
    return pieces;
}

} // namespace

namespace Words {

std::vector<Marks> unitMarks(const Block& block) {
    qsizetype count = 0;
    for (const Run& run : block.runs)
        count += run.text.size();
    std::vector<Marks> marks(static_cast<std::size_t>(count));
    qsizetype position = 0;
    for (const Run& run : block.runs) {
        const qsizetype end = std::min(position + run.text.size(), count);
        for (qsizetype i = position; i < end; ++i)
            marks[std::size_t(i)] = run.marks;
        position += run.text.size();
    }
    return marks;
}

std::vector<TextRange> ranges(const QString& text, const std::vector<Marks>& marks) {
    std::vector<TextRange> words;
    // Words of prose run five or six units with the space after them.
    words.reserve(std::size_t(text.size() / 6) + 1);
    Tokenizer tokenizer; // made once, for the first word that needs it
    bool tokenizerFailed = false;
    auto finish = [&](TextRange word, bool segmenting) {
        if (segmenting) {
            if (!tokenizer && !tokenizerFailed) {
                tokenizer = makeTokenizer();
                tokenizerFailed = !tokenizer;
            }
            if (tokenizer) {
                for (TextRange piece : segment(word, text, marks, *tokenizer))
                    words.push_back(piece);
                return;
            }
        }
        words.push_back(word);
    };
    qsizetype start = -1;
    bool segmenting = false; // the word begun holds a unit of such a script
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const bool space = isWhiteSpaceUnit(unit) && !isCode(marks, i);
        if (!space) {
            if (start < 0) start = i, segmenting = false;
            segmenting = segmenting || needsSegmenting(unit);
        } else if (start >= 0) {
            finish({start, i - start}, segmenting);
            start = -1;
        }
    }
    if (start >= 0) finish({start, text.size() - start}, segmenting);
    return words;
}

std::vector<TextRange> ranges(const Block& block) {
    return ranges(block.text(), unitMarks(block));
}

int count(const Block& block) {
    // Without inline code, which may hold white space inside a word, and without a script
    // the word breaker cuts, a word is a stretch between white space: counted in one walk
    // over the runs, nothing joined or made. Otherwise the words are made and counted.
    int words = 0;
    bool inWord = false;
    for (const Run& run : block.runs) {
        if (run.marks.contains(Marks::code)) return int(ranges(block).size());
        for (const QChar c : run.text) {
            const char16_t unit = c.unicode();
            if (needsSegmenting(unit)) return int(ranges(block).size());
            const bool space = isWhiteSpaceUnit(unit);
            if (!space && !inWord) ++words;
            inWord = !space;
        }
    }
    return words;
}

} // namespace Words

} // namespace lumera
