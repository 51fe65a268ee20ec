// Laying out one section of about 600 words at a typical column width, after the fonts of the
// style have been loaded once. Target: under 8 ms a section.

#include "BenchSupport.h"
#include "Reading/Layout/SectionLayouter.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace lumera;

namespace {

// Times SectionLayouter::layout on one generated section. section() builds a document out of
// sentences drawn from this word list, and style() supplies fixed fonts and distances. main wraps
// the document in a ReadingPlan, lays out section 0 once untimed, then fifty times against the
// clock, checking each result against the first. The sorted times give the median, best and worst.
const char* const vocabulary[] = {
    "reading", "river",   "the",          "of",    "and",    "a",       "to",       "in",
    "was",     "that",    "light",        "it",    "house",  "stone",   "morning",  "quietly",
    "north",   "because", "which",        "under", "over",   "letters", "remember", "garden",
    "her",     "his",     "they",         "would", "could",  "window",  "slow",     "measure",
    "twenty",  "1776",    "self-evident", "don't", "walked", "evening", "thought",  "across",
};
// Gives 40, the number of words; the division works only while vocabulary is an array and not a
// pointer.
constexpr int vocabularySize = int(sizeof vocabulary / sizeof *vocabulary);

// Joins words with spaces and ends a sentence whenever below(14) gives 0. The last word always
// gets a full stop, so the text never breaks off in mid-sentence; zero words give an empty string.
QString sentences(bench::Sequence& random, int words) {
    QString text;
    for (int w = 0; w < words; ++w) {
        QString word = QString::fromLatin1(vocabulary[random.below(vocabularySize)]);
        // Must run before the space is added: afterwards the text would end in a space and no
        // later sentence would get its capital.
        if (w == 0 || text.endsWith(u'.')) word[0] = word[0].toUpper();
        if (!text.isEmpty()) text += u' ';
        text += word;
        if (random.below(14) == 0 || w + 1 == words) text += u'.';
    }
    return text;
}

Block block(Block::Kind kind, QString text) {
    Block made;
    made.kind = std::move(kind);
    made.runs.push_back(Run{std::move(text), {}, {}});
    return made;
}

// A heading, prose paragraphs, a short list and a quotation: about 600 words.
Document section() {
    // The word count adds up as 6 + 6 × 80 + 4 × 14 + 40 = 582.
    bench::Sequence random;
    Document document;
    document.blocks.push_back(block(Block::Kind::heading(2), sentences(random, 6)));
    for (int p = 0; p < 6; ++p)
        document.blocks.push_back(block(Block::Kind::paragraph(), sentences(random, 80)));
    for (int i = 0; i < 4; ++i)
        document.blocks.push_back(block(Block::Kind::listItem(0, i + 1), sentences(random, 14)));
    document.blocks.push_back(block(Block::Kind::quote(), sentences(random, 40)));
    // Ids are given once the order is final: 1 heading, 6 paragraphs, 4 items and 1 quotation
    // become b1 to b12.
    std::vector<Block>& numbered = document.blocks.edit();
    for (size_t i = 0; i < numbered.size(); ++i)
        numbered[i].id = QStringLiteral("b%1").arg(i + 1);
    return document;
}

LayoutFace face(const char* name, double size, double tracking = 0) {
    return LayoutFace{QString::fromLatin1(name), size, tracking, false};
}

LayoutStyle style() {
    // The eleven faces fill the struct's fields by position, so reordering those fields would swap
    // fonts here without a compile error. The remaining fields are set by name.
    LayoutStyle s{face("DejaVu Serif", 18),     face("DejaVu Serif@700", 18),
                  face("Inter Italic", 18),     face("Inter Italic@700", 18),
                  face("JetBrains Mono", 16),   face("Inter@700", 30),
                  face("Inter@600", 22),        face("Inter@600", 12, 0.6),
                  face("DejaVu Serif@600", 18), face("Inter", 11),
                  face("Inter@700", 11)};
    s.markRaise = 5;
    s.line = 30;
    s.paragraphGap = 16;
    s.headingGap = 32;
    s.headingBelow = 12;
    s.itemGap = 6;
    s.quoteRule = 3;
    s.quoteInset = 16;
    s.calloutLabel = 20;
    s.table = {30, 26, 160, 16, 8, face("Inter@600", 15), face("Inter", 15), 22};
    s.codeBlock = {face("JetBrains Mono", 14), 20, 12};
    s.figureHeight = 240;
    s.figureCap = 1.25;
    return s;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before QGuiApplication, whose constructor picks the platform plugin. Offscreen
    // needs no display; a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const ReadingPlan plan(section(), {100000, 100000, 100000}, true);
    const LayoutStyle chosen = style();
    constexpr double width = 600;

    // The first layout loads the fonts; the figure is for the layouts after it.
    const SectionLayout first = SectionLayouter::layout(plan, 0, chosen, width, {});
    std::vector<double> times;
    for (int round = 0; round < 50; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const SectionLayout laid = SectionLayouter::layout(plan, 0, chosen, width, {});
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        times.push_back(elapsed.count());
        // The elapsed time is already taken, so neither this comparison nor its message counts
        // towards the figure.
        if (!(laid == first)) std::printf("layouts differ between rounds\n");
    }
    std::sort(times.begin(), times.end());
    std::printf("section layout of %d words, %zu boxes, %zu lines at %.0f points:\n",
                plan.wordCount(), first.boxes.size(), first.lines.size(), width);
    // With fifty sorted times, index 25 is the upper of the two middle values.
    std::printf("  median %.2f ms, best %.2f ms, worst %.2f ms (target < 8 ms)\n",
                times[times.size() / 2], times.front(), times.back());
    return 0;
}
