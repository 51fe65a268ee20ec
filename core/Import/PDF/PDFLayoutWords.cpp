#include "Import/PDF/PDFLayout.h"

#include "Import/PDF/PDFPageSlices.h"
#include "Model/Graphemes.h"

#include <algorithm>
#include <array>

namespace lumera {

namespace {

bool isLetterOrMark(QChar c) {
    return c.isLetter() || c.isMark();
}

bool twoOrMoreCharacters(const QString& word) {
    return word.size() >= 2 && Graphemes::count(word) >= 2;
}

// What the lines of a range of pages tell of the document's words.
struct WordsSeen {
    std::unordered_set<QString, PDFLayout::WordHash> words;
    std::unordered_set<QString, PDFLayout::WordHash> hyphenated;
    int marked = 0; // lines that end with a marked break hyphen
    int plain = 0;  // lines that end with "-"
};

// Takes the words of one line after another, with the buffers they share.
class WordCounter {
public:
    WordsSeen seen;

    void add(QStringView text) {
        if (text.endsWith(u'\u2010') || text.endsWith(u'\u00AD'))
            ++seen.marked;
        else if (text.endsWith(u'-'))
            ++seen.plain;
        // Pieces between runs of white space (every white-space character is one UTF-16 unit),
        // each run and each piece passed over in a loop of its own.
        pieces.clear();
        const QChar* units = text.data();
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n;) {
            while (i < n && units[i].isSpace())
                ++i;
            if (i == n) break;
            const qsizetype start = i;
            while (i < n && !units[i].isSpace())
                ++i;
            pieces.emplace_back(units + start, i - start);
        }
        // The last piece may be half of a word broken at the line's end.
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
            addPiece(pieces[i]);
    }

private:
    void addPiece(QStringView piece) {
        qsizetype start = 0, end = piece.size();
        while (start < end && !isLetterOrMark(piece[start]))
            ++start;
        while (end > start && !isLetterOrMark(piece[end - 1]))
            --end;
        // A word of one UTF-16 unit is one character.
        if (end - start < 2) return;
        // Lower-cased in place in one buffer: only a word not met before costs an allocation.
        // Most words are plain ASCII, lower-cased here without asking the case tables.
        const QStringView word = piece.mid(start, end - start);
        // An ASCII word of two units or more is two characters or more.
        const bool ascii = std::all_of(word.begin(), word.end(),
                                       [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; });
        const auto lowered = [](QChar c) {
            const char16_t u = c.unicode();
            return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
        };
        if (ascii) {
            // A word met before, most of them, is answered by the table of recent words
            // before it is lowered into a string and looked up.
            std::size_t h = 0;
            bool hyphen = false;
            for (const QChar c : word) {
                h = h * 31 + lowered(c);
                hyphen = hyphen || c == u'-';
            }
            QString& slot = recent[h % recent.size()];
            if (!hyphen && slot.size() == word.size() &&
                std::equal(word.begin(), word.end(), slot.cbegin(),
                           [&](QChar c, QChar l) { return lowered(c) == l; }))
                return;
            w.resize(word.size());
            QChar* out = w.data();
            for (qsizetype k = 0; k < word.size(); ++k)
                out[k] = QChar(lowered(word[k]));
            if (!hyphen) {
                seen.words.insert(w);
                slot = w;
                return;
            }
        } else {
            w.resize(0);
            w.append(word);
            w = std::move(w).toLower();
        }
        if (!w.contains(u'-')) {
            if (ascii || twoOrMoreCharacters(w)) seen.words.insert(w);
            return;
        }
        seen.hyphenated.insert(w);
        for (const QString& part : w.split(u'-', Qt::SkipEmptyParts))
            if (twoOrMoreCharacters(part)) seen.words.insert(part);
    }

    std::vector<QStringView> pieces;
    QString w;
    std::array<QString, 509> recent; // lower-cased ASCII words already in `words`, by hash
};

WordsSeen wordsSeen(const std::vector<PDFPageContent>& pages, PDFPageSlices::Slice slice) {
    WordCounter counter;
    QString joined;
    for (std::size_t p = slice.begin; p < slice.end; ++p)
        for (const PDFItem& item : pages[p].items)
            if (const PDFLine* line = item.line()) counter.add(line->text(joined));
    return std::move(counter.seen);
}

} // namespace

void PDFLayout::countWords(int threads) {
    // Every word of every line is looked at: a long document's pages in ranges side by side,
    // whose words are then merged.
    std::vector<WordsSeen> seen =
        PDFPageSlices::each(pages.size(), threads,
                            [this](PDFPageSlices::Slice slice) { return wordsSeen(pages, slice); });
    words.ranges.clear();
    hyphenated.ranges.clear();
    int marked = 0, plain = 0;
    for (WordsSeen& range : seen) {
        words.ranges.push_back(std::move(range.words));
        hyphenated.ranges.push_back(std::move(range.hyphenated));
        marked += range.marked;
        plain += range.plain;
    }
    hardHyphens = marked >= 10 && marked >= plain;
}

std::size_t PDFLayout::SeenWords::count(const QString& word) const {
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const auto& range) { return range.count(word) > 0; });
}

bool operator==(const PDFLayout::SeenWords& a, const PDFLayout::SeenWords& b) {
    const auto within = [](const PDFLayout::SeenWords& some, const PDFLayout::SeenWords& other) {
        return std::all_of(some.ranges.begin(), some.ranges.end(), [&](const auto& range) {
            return std::all_of(range.begin(), range.end(),
                               [&](const QString& word) { return other.count(word) > 0; });
        });
    };
    return within(a, b) && within(b, a);
}

} // namespace lumera
