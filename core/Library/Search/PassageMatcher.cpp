#include "Library/Search/PassageMatcher.h"

#include "Reading/PorterStemmer.h"
#include "Reading/TextFolding.h"

#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace lumera::PassageSearch {

namespace {

std::vector<QString> stemsOf(const QString& text) {
    std::vector<QString> stems;
    for (const QString& word : words(text))
        stems.push_back(PorterStemmer::stem(word));
    return stems;
}

bool isWordCharacter(char32_t scalar) {
    // Digits and letters are the only ASCII that words are made of.
    if (scalar < 0x80)
        return (scalar >= '0' && scalar <= '9') || (scalar >= 'a' && scalar <= 'z') ||
               (scalar >= 'A' && scalar <= 'Z');
    return TextFolding::isAlphanumeric(scalar);
}

// Text of ASCII alone folds to its lower case; the general folding is for the rest.
QString folded(const QString& text) {
    for (QChar unit : text)
        if (unit.unicode() >= 0x80) return TextFolding::folded(text);
    return text.toLower();
}

bool isAsciiPassage(const QString& text) {
    for (QChar unit : text)
        if (unit.unicode() >= 0x80) return false;
    return true;
}

char16_t lowerAsciiUnit(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit;
}

// Calls `visit` with every word of `folded` (already folded), as a view into it, while it
// returns true.
template <class Visit> void eachWord(QStringView folded, Visit&& visit) {
    qsizetype start = -1;
    qsizetype index = 0;
    while (index < folded.size()) {
        char32_t scalar = folded[index].unicode();
        qsizetype width = 1;
        if (folded[index].isHighSurrogate() && index + 1 < folded.size() &&
            folded[index + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(folded[index], folded[index + 1]);
            width = 2;
        }
        if (isWordCharacter(scalar)) {
            if (start < 0) start = index;
        } else if (start >= 0) {
            if (!visit(folded.mid(start, index - start))) return;
            start = -1;
        }
        index += width;
    }
    if (start >= 0) visit(folded.mid(start));
}

} // namespace

std::vector<QString> words(const QString& text) {
    std::vector<QString> result;
    eachWord(folded(text), [&](QStringView word) {
        result.push_back(word.toString());
        return true;
    });
    return result;
}

Matcher::Matcher(Query query) : query_(std::move(query)) {
    for (const QString& term : query_.terms) {
        wanted_.push_back(stemsOf(term));
        prefixes_.push_back(wanted_.back().size() == 1 && isPrefix(wanted_.back().front()));
        if (wanted_.back().size() == 1) firsts_.push_back(wanted_.back().front().front());
        // A term of several words holds where its stems stand in a row, the last one begun.
        if (wanted_.back().size() > 1) sequences_.push_back({wanted_.back(), true, wanted_.size() - 1});
    }
    for (const QString& phrase : query_.phrases) {
        phraseWords_.push_back(stemsOf(phrase));
        // A phrase holds where its stems stand in a row, whole; one of no words nowhere.
        if (!phraseWords_.back().empty())
            sequences_.push_back({phraseWords_.back(), false, wanted_.size() + phraseWords_.size() - 1});
    }
    for (const Sequence& sequence : sequences_) {
        longest_ = std::max(longest_, sequence.stems.size());
        for (const QString& stem : sequence.stems) firsts_.push_back(stem.front());
    }
    std::sort(firsts_.begin(), firsts_.end());
    firsts_.erase(std::unique(firsts_.begin(), firsts_.end()), firsts_.end());
    // A term of no words, or a phrase of none, is held nowhere.
    findable_ = std::size_t(std::count_if(wanted_.begin(), wanted_.end(),
                                          [](const auto& stems) { return stems.size() == 1; })) +
                sequences_.size();
}

const Matcher::Word& Matcher::word(QStringView folded) {
    const std::u16string_view key(folded.utf16(), std::size_t(folded.size()));
    auto found = words_.find(key);
    if (found != words_.end()) return found->second;
    Word made{PorterStemmer::stem(folded.toString()), {}};
    for (std::size_t index = 0; index < wanted_.size(); ++index) {
        if (wanted_[index].size() != 1) continue;
        const QString& w = wanted_[index].front();
        if (made.stem == w || (prefixes_[index] && made.stem.startsWith(w)))
            made.holds.push_back(int(index));
    }
    return words_.emplace(std::u16string(key), std::move(made)).first->second;
}

std::vector<bool> Matcher::find(const QString& text, bool asciiToo) {
    std::vector<bool> flags;
    if (wanted_.empty() && phraseWords_.empty()) return flags;
    flags.assign(wanted_.size() + phraseWords_.size(), false);
    // Once every item that can be held is, the rest of the text changes nothing: a long
    // passage is read only as far as that.
    std::size_t missing = findable_;
    if (missing == 0) return flags;
    const auto hold = [&](std::size_t index) {
        if (flags[index]) return;
        flags[index] = true;
        --missing;
    };
    // The stems of the last words read, as many as the longest run wanted, for the terms of
    // several words and the phrases: each is looked for as each word comes.
    recent_.assign(longest_, nullptr);
    std::size_t read = 0;
    auto take = [&](QStringView folded) {
        const Word& seen = word(folded);
        for (int index : seen.holds)
            hold(std::size_t(index));
        if (sequences_.empty()) return;
        // The cache's words stay where they are as it grows.
        recent_[read % longest_] = &seen.stem;
        ++read;
        for (const Sequence& sequence : sequences_) {
            const std::size_t count = sequence.stems.size();
            if (count > read || flags[sequence.flag]) continue;
            bool held = true;
            for (std::size_t k = count; k-- > 0 && held;) {
                const QString* stem = recent_[(read - count + k) % longest_];
                held = stem && (k + 1 == count && sequence.lastBegun ? stem->startsWith(sequence.stems[k])
                                                                      : *stem == sequence.stems[k]);
            }
            if (held) hold(sequence.flag);
        }
    };
    // A stem starts with its word's first letter, so a word whose first letter starts no stem
    // of the query's holds none and stands for no word of a run: it only breaks the runs.
    auto wanted = [&](QChar first) {
        if (std::binary_search(firsts_.begin(), firsts_.end(), first)) return true;
        if (!sequences_.empty()) {
            recent_[read % longest_] = nullptr;
            ++read;
        }
        return false;
    };
    // ASCII folds to its lower case, and its word boundaries stay where they are: only the words
    // that may hold a term are lowered, into one reused buffer.
    const auto readAscii = [&](QStringView ascii) {
        if (!asciiToo) {
            // Left out, it still breaks the runs on either side.
            if (!sequences_.empty()) {
                recent_[read % longest_] = nullptr;
                ++read;
            }
            return;
        }
        eachWord(ascii, [&](QStringView original) {
            if (!wanted(QChar(lowerAsciiUnit(original.front().unicode())))) return true;
            lowered_.resize(original.size());
            QChar* into = lowered_.data();
            for (qsizetype index = 0; index < original.size(); ++index)
                into[index] = QChar(lowerAsciiUnit(original[index].unicode()));
            take(QStringView(lowered_));
            return missing > 0;
        });
    };
    if (isAsciiPassage(text)) {
        readAscii(text);
        return flags;
    }
    // Only the runs around text beyond ASCII are folded, each from the ASCII character that is
    // no part of a word before it to the one after it, where folding starts afresh; runs close
    // together are folded as one, about a stretch at a time, so that what is never read is
    // never folded either. The ASCII between is read as an ASCII passage is: a long passage of
    // English with a few accented names was folded whole.
    const QStringView all(text);
    const qsizetype size = all.size();
    const auto isWide = [&](qsizetype index) { return all[index].unicode() >= 0x80; };
    const auto nextWide = [&](qsizetype from) {
        while (from < size && !isWide(from))
            ++from;
        return from;
    };
    const auto runEnd = [&](qsizetype from) {
        while (from < size && (isWide(from) || isWordCharacter(all[from].unicode())))
            ++from;
        return from;
    };
    for (qsizetype from = 0; from < size && missing > 0;) {
        const qsizetype wide = nextWide(from);
        qsizetype start = wide;
        while (start < size && start > from && isWordCharacter(all[start - 1].unicode()))
            --start;
        if (start > from) readAscii(all.sliced(from, start - from));
        if (wide == size || missing == 0) break;
        qsizetype end = runEnd(wide);
        for (qsizetype next = nextWide(end);
             next < size && next - end < foldedGap && end - start < foldedStretch;
             next = nextWide(end))
            end = runEnd(next);
        const QString stretch = TextFolding::folded(all.sliced(start, end - start));
        eachWord(stretch, [&](QStringView folded) {
            if (wanted(folded.front())) take(folded);
            return missing > 0;
        });
        from = end;
    }
    return flags;
}

std::vector<TextRange> marks(const Query& query, const QString& text) {
    std::vector<QString> wanted;
    for (const QString& term : query.terms)
        for (const QString& stemmed : stemsOf(term))
            wanted.push_back(stemmed);
    for (const QString& phrase : query.phrases)
        for (const QString& stemmed : stemsOf(phrase))
            wanted.push_back(stemmed);
    std::vector<TextRange> ranges;
    if (wanted.empty()) return ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QString piece = text.mid(start, end - start);
        const qsizetype from = start;
        start = end;
        const QString stemmed = PorterStemmer::stem(TextFolding::folded(piece));
        if (stemmed.isEmpty()) continue;
        for (const QString& w : wanted)
            if (stemmed == w || (isPrefix(w) && stemmed.startsWith(w))) {
                ranges.push_back({from, end - from});
                break;
            }
    }
    return ranges;
}

} // namespace lumera::PassageSearch
