/*
 * Turns a book's outline, a position and a reading pace into the texts and the geometry of a book
 * map, keeping no state between calls. For a strip of capsules, stripWidths shares out the width,
 * stripCells turns the shares into left edges, and stripLabels picks the numbers that fit below.
 * For a single bar, chapters sit at their share of the book's words, counted by chapterStart.
 * Whatever draws the labels must size and place them with numberLabelWidth and labelLeft too, or
 * the overlap checks made here no longer hold.
 */
#include "panes/BookMeasures.h"

#include "panes/OutlineLabels.h"
#include "style/TextStyle.h"

#include <algorithm>
#include <cmath>

namespace lumera::BookMeasures {

QString sittingMinutes(const BookOutline::Sitting::Item& item, int pace) {
    const QString minutes = minutesLabel(minutesOf(item.words, pace));
    if (item.of)
        return minutes + QStringLiteral(" of ") + minutesLabel(minutesOf(*item.of, pace));
    return item.rest ? QStringLiteral("rest · ") + minutes : minutes;
}

// Without a next section the answer is the following chapter with its whole word count; with one
// it is that section of the sitting's own chapter. An index out of range gives none.
std::optional<After> afterSitting(const BookOutline& outline, const BookOutline::Sitting& sitting) {
    if (sitting.chapter < 0 || sitting.chapter >= int(outline.chapters.size()))
        return std::nullopt;
    const auto& chapter = outline.chapters[std::size_t(sitting.chapter)];
    if (!sitting.nextSection) {
        if (sitting.chapter + 1 >= int(outline.chapters.size()))
            return std::nullopt;
        const auto& next = outline.chapters[std::size_t(sitting.chapter + 1)];
        const QString label = next.number ? QStringLiteral("Chapter ") +
                                                QString::number(*next.number) +
                                                QStringLiteral(", ") + next.title
                                          : chapterLabel(next, outline.parts);
        return After{label, next.wordCount};
    }
    const int k = *sitting.nextSection;
    if (k < 0 || k >= int(chapter.sections.size()))
        return std::nullopt;
    const auto& section = chapter.sections[std::size_t(k)];
    int words = section.wordCount;
    // A last item with `of` takes in part of a section, so what it covers comes off: 6000 words
    // with 2500 in the sitting leave 3500.
    if (!sitting.items.empty() && sitting.items.back().of)
        words = std::max(0, section.wordCount - sitting.items.back().words);
    return After{section.title, words};
}

int chapterStart(const BookOutline& outline, const BookOutline::Chapter& chapter) {
    return outline.wordsBefore(chapter.tokens.lower);
}

double chapterProgress(const BookOutline& outline, const BookOutline::Chapter& chapter,
                       int wordsRead) {
    // With a start at 10000 and 4000 words in the chapter, 11000 words read give 0.25. The clamp
    // covers chapters not yet reached or already passed, and the 1 keeps an empty chapter from
    // dividing by zero.
    return std::clamp(double(wordsRead - chapterStart(outline, chapter)) /
                          double(std::max(1, chapter.wordCount)),
                      0.0, 1.0);
}

QString bookCounts(const BookOutline& outline, int position, int pace) {
    const int numbered = int(outline.numbered().size());
    const int book = outline.wordCount();
    const auto* current = outline.chapter(position);
    // Before the start, and inside a chapter without a number, the text falls back to the book's
    // totals.
    if (position > 0 && current && current->number) {
        const int left = book - outline.wordsBefore(position);
        return QStringLiteral("Chapter ") + QString::number(*current->number) +
               QStringLiteral(" of ") + QString::number(numbered) + QStringLiteral(" · ") +
               minutesLabel(minutesOf(left, pace)) + QStringLiteral(" left");
    }
    return QString::number(numbered) + QStringLiteral(" chapters · ") +
           minutesLabel(minutesOf(book, pace));
}

std::map<int, double> stripWidths(const BookOutline& outline, double width) {
    const auto numbered = outline.numbered();
    const auto groups = chaptersByPart(numbered);
    const int n = int(numbered.size()), g = int(groups.size());
    const auto metrics = stripMetrics(n, width);
    // Five chapters in two parts have three gaps inside the parts and one between them; the bars
    // share what is left.
    const double room = width - metrics.barGap * std::max(0, n - g) -
                        metrics.groupGap * std::max(0, g - 1);
    double words = 0;
    for (const auto& chapter : numbered)
        words += chapter.wordCount;
    std::map<int, double> widths;
    double total = 0;
    for (const auto& chapter : numbered) {
        // Shares go by word count, but a very short chapter still gets the minimum. If the sum
        // then comes to 110 in a room of 100, each width is cut to 10/11, so a bar can end up
        // below the minimum.
        const double w = std::max(metrics.minimumBar,
                                  chapter.wordCount * room / std::max(1.0, words));
        widths[chapter.index] = w;
        total += w;
    }
    // The minimum width can push the strip past its room: every capsule gives way alike.
    if (total > room && total > 0)
        for (auto& [index, w] : widths)
            w *= std::max(0.0, room) / total;
    return widths;
}

std::vector<StripCell> stripCells(const BookOutline& outline, double width) {
    const auto widths = stripWidths(outline, width);
    const auto numbered = outline.numbered();
    const auto metrics = stripMetrics(int(numbered.size()), width);
    std::vector<StripCell> cells;
    double x = 0;
    std::optional<int> group;
    for (const auto& chapter : numbered) {
        const int part = chapter.part.value_or(-1);
        // The last step has already added barGap, so only the difference is due here and the parts
        // end up exactly groupGap apart.
        if (group && *group != part)
            x += metrics.groupGap - metrics.barGap;
        group = part;
        const auto found = widths.find(chapter.index);
        const double w = found == widths.end() ? metrics.minimumBar : found->second;
        cells.push_back({chapter.index, x, w});
        x += w + metrics.barGap;
    }
    return cells;
}

namespace {

// The least room between two chapter numbers on the map.
constexpr double labelGap = 4;

struct LabelSpan {
    double left = 0;
    double right = 0;
};

bool clearOf(const LabelSpan& span, const std::vector<LabelSpan>& kept) {
    return std::all_of(kept.begin(), kept.end(), [&](const LabelSpan& other) {
        return span.right + labelGap <= other.left || other.right + labelGap <= span.left;
    });
}

} // namespace

double numberLabelWidth(int number) {
    return TextStyle::label().width(QString::number(number)) + 2;
}

std::set<int> stripLabels(const BookOutline& outline, double width, std::optional<int> current) {
    const auto metrics = stripMetrics(int(outline.numbered().size()), width);
    std::vector<std::pair<int, LabelSpan>> wanted;
    for (const StripCell& cell : stripCells(outline, width)) {
        const int number = *outline.chapters[std::size_t(cell.chapter)].number;
        const bool isCurrent = current == cell.chapter;
        // With a step of 5 this leaves 1, 5, 10 and so on, plus the current chapter whatever its
        // number.
        if (!isCurrent && number != 1 && number % metrics.labelStep != 0)
            continue;
        const double w = numberLabelWidth(number);
        const double left = labelLeft(cell.left + cell.width / 2 - w / 2, w, width);
        const LabelSpan span{left, left + w};
        // The current chapter's number is placed before all others.
        if (isCurrent)
            wanted.insert(wanted.begin(), {cell.chapter, span});
        else
            wanted.push_back({cell.chapter, span});
    }
    std::set<int> shown;
    std::vector<LabelSpan> kept;
    for (const auto& [chapter, span] : wanted) {
        // What is placed first wins, so the current number can push out a neighbour but not the
        // other way round.
        if (!clearOf(span, kept))
            continue;
        shown.insert(chapter);
        kept.push_back(span);
    }
    return shown;
}

std::optional<int> barChapter(const BookOutline& outline, double x, double width) {
    const auto numbered = outline.numbered();
    if (numbered.empty())
        return std::nullopt;
    // Written as a negation so that a NaN width is caught as well.
    if (!(width > 0) || !std::isfinite(x))
        return numbered.front().index;
    const double share = std::clamp(x / width, 0.0, 1.0);
    const int words = int(share * std::max(1, outline.wordCount()));
    std::optional<int> found;
    // Later chapters overwrite earlier ones, which counts on reading order. At x 150 of 300 in a
    // book of 90000 words the target is word 45000, so a chapter starting at 40000 is found and
    // one at 47000 is not.
    for (const auto& chapter : numbered)
        if (chapterStart(outline, chapter) <= words)
            found = chapter.index;
    return found.value_or(numbered.front().index);
}

std::vector<int> barLabels(const BookOutline& outline, double width) {
    const double book = std::max(1, outline.wordCount());
    std::vector<int> kept;
    std::vector<LabelSpan> spans;
    std::optional<double> lastX;
    for (const auto& chapter : outline.numbered()) {
        if (!(*chapter.number == 1 || *chapter.number % 10 == 0))
            continue;
        const double x = chapterStart(outline, chapter) * width / book;
        const double w = numberLabelWidth(*chapter.number);
        const double left = labelLeft(x, w, width);
        const LabelSpan span{left, left + w};
        // The distance is measured between chapter starts, the overlap on the labels after
        // labelLeft has moved them. With starts at 100, 120 and 130 the second is dropped, and the
        // third is measured from the first, 30 away.
        if (!lastX || (x - *lastX >= 24 && clearOf(span, spans))) {
            kept.push_back(chapter.index);
            spans.push_back(span);
            lastX = x;
        }
    }
    return kept;
}

double numberColumnWidth(const BookOutline& outline) {
    int largest = 0;
    for (const auto& chapter : outline.numbered())
        largest = std::max(largest, *chapter.number);
    const int digits = int(QString::number(largest).size());
    return std::max(32.0, 13.0 * digits + 4);
}

double labelLeft(double wanted, double labelWidth, double width) {
    if (!std::isfinite(wanted) || !std::isfinite(labelWidth) || !std::isfinite(width)) return 0;
    // The outer max has the last word: a label wider than the map starts at 0 and runs over the
    // right end. On a map 300 wide, a label of 16 wanted at 290 goes to 284.
    return std::max(0.0, std::min(wanted, width - labelWidth));
}

} // namespace lumera::BookMeasures
