/*
 * Turns the styled runs of a laid-out line into text runs for the document, and recognises the
 * markers that start list items. `runs` spells out ligatures through `clean`, rewrites small
 * raised numbers as powers and leaves out note references. `trimmed`, `withoutBlockMarks` and
 * `droppingMarker` each take a list of runs by value and return the changed list. Whether text
 * begins with a marker is decided in `listMarker` alone, which `isBareMarker` and `droppingMarker`
 * both ask, so a change to its rules reaches them too.
 */
#include "Import/PDF/PDFLayout.h"

#include "Import/PDF/PDFPageReader.h"
#include "Model/Graphemes.h"
#include "Reading/TextPattern.h"

#include <algorithm>

namespace lumera {

namespace {


// True for empty text as well, so a caller that needs at least one character must check that
// itself, as `runs` does.
bool allOf(const QString& text, bool (*test)(char32_t)) {
    bool all = true;
    PDFPageReader::forEachScalar(text, [&](char32_t c) { all = all && test(c); });
    return all;
}

bool isNumber(char32_t c) {
    return QChar::isNumber(c);
}

bool isReferenceCharacter(char32_t c) {
    return QChar::isLetterOrNumber(c) || c == U'*' || c == U'\u2020' || c == U'\u2021' ||
           c == U'\u00A7';
}

int letterCount(const QString& text) {
    int letters = 0;
    PDFPageReader::forEachScalar(text, [&](char32_t c) {
        if (QChar::isLetter(c)) ++letters;
    });
    return letters;
}

// The text after its first `n` user-perceived characters.
QString afterCharacters(const QString& text, qsizetype n) {
    const std::vector<qsizetype> bounds = Graphemes::bounds(text);
    // The bounds hold one entry more than there are characters, the last being the end of the
    // text, so taking off all characters or more gives an empty string.
    if (n >= qsizetype(bounds.size()) - 1) return {};
    return text.mid(bounds[std::size_t(n)]);
}

} // namespace

// The dashes and the asterisk also occur in ordinary text, so `listMarker` accepts them only with
// a space after them.
const std::vector<QChar>& PDFLayout::bullets() {
    static const std::vector<QChar> characters{
        u'\u2022', u'\u25E6', u'\u25AA', u'\u2023', u'\u25CF', u'\u25CB', u'\u25A0', u'\u25A1', u'\u27A2',
        u'\u2713', u'\u2013', u'\u2014', u'-',      u'*',      u'\u00B7', u'\u2756', u'\u25BA', u'\u25B8'};
    return characters;
}

QString PDFLayout::clean(const QString& text) {
    const bool any = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06;
    });
    if (!any) return text;
    // Indexed by distance from U+FB00, so the order must follow the code points: U+FB03 is entry
    // 3, "ffi".
    static const char* const spelled[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06)
            out += QLatin1String(spelled[c.unicode() - 0xFB00]);
        else
            out += c;
    }
    return out;
}

// `dropped` is only ever set to true here, so the caller must initialise it and can gather the
// result over several lines.
std::vector<Run> PDFLayout::runs(const PDFLine& line, const std::set<QString>& markers, bool& dropped) {
    static const TextPattern smallMarks(QStringLiteral("^([ivxlc]+|\\*+|[\u2020\u2021\u00A7]+)$"));
    std::vector<Run> out;
    QString soFar;
    for (const PDFRun& run : line.runs) {
        const QString s = PDFPageReader::trimmedText(run.text);
        QString text = run.text;
        // On a line of size 10 a run of size 7 is a candidate and one of size 9 is not. Longer
        // small text, such as small capitals, stays as it is.
        const bool candidate = run.size > 0 && run.size < 0.8 * line.size && !s.isEmpty() &&
                               Graphemes::count(s) <= 4 && allOf(s, isReferenceCharacter);
        if (candidate) {
            const char32_t before = PDFPageReader::lastScalar(soFar);
            // A small number right after a digit is a power, not a note: "10" followed by a small
            // "6" becomes "10^6". This has to be tested before the rules that drop the run.
            if (before && QChar::isNumber(before) && allOf(s, isNumber)) {
                text = u'^' + s;
            } else {
                // At the start of the line there is no character before, and the unassigned
                // category lies outside the punctuation range.
                const QChar::Category category = before ? QChar::category(before) : QChar::Other_NotAssigned;
                const bool afterPunctuation =
                    (category >= QChar::Punctuation_Connector && category <= QChar::Punctuation_Other) ||
                    before == U'\u201D' || before == U'\u2019';
                if (markers.count(s.toLower()) || afterPunctuation || smallMarks.foundIn(s)) {
                    dropped = true;
                    continue;
                }
            }
        }
        const QString cleaned = clean(text);
        out.push_back(Run{cleaned, run.marks, std::nullopt});
        // Dropped marks are not added, so a second mark in a row is still judged by the text
        // before the first.
        soFar += cleaned;
    }
    return out;
}

std::vector<Run> PDFLayout::trimmed(std::vector<Run> runs) {
    while (!runs.empty() && !runs.front().text.isEmpty() && runs.front().text.front().isSpace()) {
        QString& text = runs.front().text;
        qsizetype n = 0;
        while (n < text.size() && text[n].isSpace())
            ++n;
        text.remove(0, n);
        // What is left starts with a visible character, so the trimming is done. A run that was
        // all white space is removed and the next one is tried.
        if (!text.isEmpty()) break;
        runs.erase(runs.begin());
    }
    while (!runs.empty() && !runs.back().text.isEmpty() && runs.back().text.back().isSpace()) {
        QString& text = runs.back().text;
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (!text.isEmpty()) break;
        runs.pop_back();
    }
    return runs;
}

// Emphasis, strong or code that covers nearly the whole block says nothing about single words, so
// it is taken off every run.
std::vector<Run> PDFLayout::withoutBlockMarks(std::vector<Run> runs) {
    // Most blocks have none of the marks, and their letters need no counting.
    const Marks blockMarks{Marks::emphasis, Marks::strong, Marks::code};
    if (std::all_of(runs.begin(), runs.end(),
                    [&](const Run& run) { return run.marks.isDisjoint(blockMarks); }))
        return runs;
    int all = 0;
    for (const Run& run : runs)
        all += letterCount(run.text);
    // Without letters the test below would read 0 >= 0 and strip the marks from a block of digits
    // or symbols.
    if (all == 0) return runs;
    for (const Marks mark : {Marks::emphasis, Marks::strong, Marks::code}) {
        int covered = 0;
        for (const Run& run : runs)
            if (run.marks.contains(mark)) covered += letterCount(run.text);
        // Nine tenths in whole numbers: of 100 letters, 90 bold ones remove the mark and 89 keep
        // it.
        if (covered * 10 >= all * 9)
            for (Run& run : runs)
                run.marks = run.marks.subtracting(mark);
    }
    return runs;
}

// The marker returned leaves out leading spaces. A bullet comes back as its single character, a
// number with its punctuation and the white space after it: "12. Foo" gives "12. " and ordinal 12.
std::optional<PDFLayout::ListMarker> PDFLayout::listMarker(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    const QString s = text.mid(start);
    if (s.isEmpty()) return std::nullopt;
    const QChar c = s.front();
    const auto& marks = bullets();
    // A bullet drawn from a symbol font without a Unicode meaning reads as a control or
    // private-use character.
    const bool unmapped = (c.category() == QChar::Other_Control && c != u'\t') || c.category() == QChar::Other_PrivateUse;
    if (unmapped || std::find(marks.begin(), marks.end(), c) != marks.end()) {
        const QString after = s.mid(1);
        const bool spaced = !after.isEmpty() && (after.front() == u' ' || after.front() == u'\u00A0');
        if (!spaced && (c == u'-' || c == u'\u2013' || c == u'\u2014' || c == u'*')) return std::nullopt;
        // A dash or bullet followed only by digits or signs, such as "- 5 -", is not an item.
        if (letterCount(after) == 0) return std::nullopt;
        return ListMarker{QString(c), std::nullopt};
    }
    if (QChar::isNumber(PDFPageReader::firstScalar(s))) {
        // Two digits at most and white space after the punctuation keep "2020. " and "3.5" from
        // being read as item numbers.
        static const TextPattern numbered(QStringLiteral("^(\\d{1,2})[.)]\\s+(?=\\S)"));
        const std::optional<TextPattern::Match> match = numbered.find(s);
        if (!match) return std::nullopt;
        bool ok = false;
        const int value = match->groups[1].toInt(&ok);
        return ListMarker{match->groups[0], ok ? std::optional<int>(value) : std::nullopt};
    }
    return std::nullopt;
}

bool PDFLayout::isBareMarker(const QString& text) {
    const QString bare = text.trimmed();
    if (bare.isEmpty()) return false;
    // As the start of an item it would be, with a word after it.
    const std::optional<ListMarker> marker = listMarker(bare + QStringLiteral(" a"));
    // "3." is tested as "3. a", whose marker trims back to "3.", while "3. Foo" yields a marker
    // shorter than itself and fails.
    return marker && marker->marker.trimmed() == bare;
}

// The marker may be spread over several runs, so it is looked for in their joined text and then
// taken off run by run.
std::vector<Run> PDFLayout::droppingMarker(std::vector<Run> runs) {
    QString text;
    for (const Run& run : runs)
        text += run.text;
    const std::optional<ListMarker> marker = listMarker(text);
    if (!marker) return runs;
    qsizetype spaces = 0;
    while (spaces < text.size() && text[spaces] == u' ')
        ++spaces;
    // For " 1" and "2. Foo" this is 1 + 4 = 5 characters: the first run uses up 2 and is erased,
    // the second loses 3 and leaves "Foo".
    qsizetype n = spaces + Graphemes::count(marker->marker);
    while (n >= 1 && !runs.empty()) {
        const qsizetype count = Graphemes::count(runs.front().text);
        if (n < count) {
            runs.front().text = afterCharacters(runs.front().text, n);
            n = 0;
        } else {
            n -= count;
            runs.erase(runs.begin());
        }
    }
    if (runs.empty()) return runs;
    // A bullet's marker does not include the space behind it, so that is removed here.
    QString& first = runs.front().text;
    qsizetype lead = 0;
    while (lead < first.size() && (first[lead] == u' ' || first[lead] == u'\u00A0'))
        ++lead;
    first.remove(0, lead);
    return runs;
}

} // namespace lumera
