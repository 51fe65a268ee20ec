/*
 * Small rules for judging extracted page text: trimming it, finding its edge characters, cutting
 * it into runs of one size and one set of marks, picking a line's main font size and recognising
 * caption openings. The functions keep no state between calls, apart from constant tables built
 * once. Font sizes are compared in tenths throughout, so tiny differences between characters
 * neither split a run nor divide a size's count.
 */
#include "Import/PDF/PDFPageReader.h"

#include "Reading/TextPattern.h"

#include <algorithm>
#include <cmath>

namespace lumera::PDFPageReader {

// Strips spaces and tabs only; line breaks and non-breaking spaces stay. Blank text comes back
// empty, as the first loop stops at the end.
QString trimmedText(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

char32_t firstScalar(QStringView text) {
    char32_t first = 0;
    bool found = false;
    // A scalar takes at most two UTF-16 units, so two are enough. They may also hold two separate
    // characters, hence the guard that keeps the first. Empty text gives 0.
    forEachScalar(text.first(std::min<qsizetype>(2, text.size())), [&](char32_t c) {
        if (!found) first = c;
        found = true;
    });
    return first;
}

char32_t lastScalar(QStringView text) {
    if (text.isEmpty()) return 0;
    const QChar last = text.back();
    if (!last.isSurrogate()) return last.unicode();
    if (last.isLowSurrogate() && text.size() >= 2 && text[text.size() - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[text.size() - 2], last);
    // Half of a surrogate pair has no scalar value of its own.
    return QChar::ReplacementCharacter;
}

// Tenths as an integer: 11.96 and 12.04 both give 120. The size must be finite, which dominant()
// checks before calling.
int sizeKey(double size) {
    return int(std::round(size * 10));
}

std::vector<PDFRun> runs(const QString& text, const std::vector<double>& sizes,
                         const std::vector<Marks>& marks) {
    std::vector<PDFRun> cut;
    const auto sizeAt = [&](qsizetype i) {
        return std::size_t(i) < sizes.size() ? std::round(sizes[std::size_t(i)] * 10) / 10 : 0.0;
    };
    const auto marksAt = [&](qsizetype i) {
        return std::size_t(i) < marks.size() ? marks[std::size_t(i)] : Marks();
    };
    // Equal sizes round alike: most characters of a run are compared without rounding.
    const auto sameSize = [&](qsizetype i, qsizetype j) {
        const bool both = std::size_t(i) < sizes.size() && std::size_t(j) < sizes.size();
        return (both && sizes[std::size_t(i)] == sizes[std::size_t(j)]) || sizeAt(i) == sizeAt(j);
    };
    // Where every unit has its size and marks, a run's equal neighbours are passed over
    // without the checks above.
    const qsizetype covered = std::min<qsizetype>(text.size(), qsizetype(std::min(sizes.size(), marks.size())));
    qsizetype start = 0;
    // Going one past the last index closes the final run; empty text yields no runs. Marks being
    // equal, "abcd" with sizes 12, 12, 9 gives "ab" at 12, "c" at 9 and "d" at 0, the value for a
    // missing size.
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (start < covered) {
            const double size = sizes[std::size_t(start)];
            const Marks mark = marks[std::size_t(start)];
            while (i < covered && sizes[std::size_t(i)] == size && marks[std::size_t(i)] == mark)
                ++i;
        }
        // The skip above stops at any exact difference, so sizes that differ but round alike still
        // join the run here.
        if (i < text.size() && sameSize(i, start) && marksAt(i) == marksAt(start)) continue;
        cut.push_back({text.mid(start, i - start), sizeAt(start), marksAt(start)});
        start = i;
    }
    return cut;
}

double dominant(const std::vector<double>& sizes) {
    // A line has few sizes, each over a run of characters: a short list keyed once a run.
    std::vector<std::pair<int, int>> counts; // size key, characters
    const std::size_t n = sizes.size();
    for (std::size_t i = 0; i < n;) {
        const double size = sizes[i];
        std::size_t end = i + 1;
        // NaN never equals itself, so each one forms a stretch of its own and the loop still
        // advances.
        while (end < n && sizes[end] == size)
            ++end;
        if (size > 0 && std::isfinite(size)) {
            const int key = sizeKey(size);
            auto at = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == key; });
            if (at == counts.end()) at = counts.emplace(counts.end(), key, 0);
            at->second += int(end - i);
        }
        i = end;
    }
    int best = 0, bestCount = 0;
    for (const auto& [key, count] : counts)
        if (count > bestCount || (count == bestCount && key > best)) best = key, bestCount = count;
    return best / 10.0;
}

bool isCaption(const QString& text) {
    if (text.isEmpty() || !QStringLiteral("FTELC").contains(text.front())) return false;
    // Every line of a page is asked, and many open with "The" or "Click": the pattern runs
    // only after one of its words.
    static const QString words[] = {QStringLiteral("Fig"),     QStringLiteral("Table"),   QStringLiteral("Example"),
                                    QStringLiteral("Listing"), QStringLiteral("Chart"),   QStringLiteral("Exhibit")};
    if (std::none_of(std::begin(words), std::end(words), [&](const QString& word) { return text.startsWith(word); }))
        return false;
    // The number must be followed by a full stop or colon: "Table 2: Results" is a caption, "Table
    // 2 shows" is not. A word added here also needs its prefix in the list and its first letter in
    // the check above.
    static const TextPattern caption(QStringLiteral(
        "^(Figure|Fig\\.|Table|Example|Listing|Chart|Exhibit)\\s+[\\dIVXA-Z]+([.\\-\u2013][\\d]+)*[.:]"));
    return caption.foundIn(text);
}

} // namespace lumera::PDFPageReader
