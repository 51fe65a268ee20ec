// Term uses and key-idea places on a planned document of 100 sections of about 600 words,
// each defining three terms. Prints wall and processor milliseconds; the target, under 100 ms
// for each, is the processor time, which a loaded machine does not stretch.

#include "Reading/KeyIdeaPlace.h"
#include "Reading/ReadingPlan.h"
#include "Reading/TermUse.h"

#include <QStringList>
#include <chrono>
#include <cstdio>
#include <span>
#include <time.h>

using namespace lumera;

namespace {

// Together these give 100 x 6 x 100 = 60,000 words in 600 blocks. The sentence length divides the
// paragraph length evenly, which makes five whole sentences a paragraph and thirty a section.
constexpr int sectionCount = 100;
constexpr int paragraphsPerSection = 6;
constexpr int wordsPerParagraph = 100;
constexpr int wordsPerSentence = 20;

// Holds words of the key ideas set in document(), such as "cells", "attention" and "routes", so
// ordinary sentences share words with them. The accented entries are why the text is read as
// UTF-8.
const char* const lexicon[] = {
    "reading", "cells",  "divide",   "quickly", "the",    "of",        "and",      "mitosis",
    "wall",    "growth", "thickens", "network", "layers", "learn",     "weights",  "signal",
    "café",    "résumé", "Über",     "system",  "memory", "attention", "language", "model",
    "history", "empire", "trade",    "routes",  "river",  "harvest",   "ritual",   "archive"};

// The fixed seed makes the same document on every run, so timings can be compared. Unsigned
// overflow wraps by definition. The low bits of such a generator repeat after few steps, so the
// result is taken from above the lowest sixteen. The bound must not be zero.
struct Random {
    unsigned state = 12345;
    unsigned next(unsigned bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    }
};

// Writes index + 1 in base 26, lowest digit first, with a for 0: index 0 gives "glossb", 25 gives
// "glossab" and 299 gives "glossol". Adding one gives index 0 a letter too, and each index gets a
// name of its own.
QString termName(int index) {
    QString name = QStringLiteral("gloss");
    for (int i = index + 1; i > 0; i /= 26)
        name += QChar('a' + i % 26);
    return name;
}

// The generator is shared by reference, so each paragraph carries on the sequence instead of
// repeating the last one. Past the first section about one word in forty becomes a term: section 2
// picks among indexes 0 to 5. The first section has no earlier terms, and testing for it first
// keeps next() from dividing by zero.
QString paragraphText(Random& random, int section) {
    QStringList words;
    for (int i = 0; i < wordsPerParagraph; ++i) {
        QString word = QString::fromUtf8(lexicon[random.next(std::size(lexicon))]);
        // Now and then a term of an earlier section.
        if (section > 0 && random.next(40) == 0) word = termName(int(random.next(section * 3)));
        // Added after a term may have replaced the word, so sentences end at words 20, 40 and so
        // on to 100 whichever word stands there.
        if (i % wordsPerSentence == wordsPerSentence - 1) word += QLatin1Char('.');
        words.push_back(word);
    }
    return words.join(QLatin1Char(' '));
}

Document document() {
    Random random;
    Document made;
    SectionPlan plan;
    for (int s = 0; s < sectionCount; ++s) {
        SectionPlan::Section section;
        // Taken before the section's blocks are added, so it names the first of them: b1 for
        // section 0, b7 for section 1. It must match the ID the loop below gives that block.
        const QString firstId = QStringLiteral("b%1").arg(made.blocks.size() + 1);
        for (int p = 0; p < paragraphsPerSection; ++p) {
            Block block;
            block.id = QStringLiteral("b%1").arg(made.blocks.size() + 1);
            block.runs.push_back(Run{paragraphText(random, s)});
            made.blocks.push_back(block);
        }
        section.end.block = made.blocks.back().id;
        std::vector<SectionPlan::Term> terms;
        for (int t = 0; t < 3; ++t)
            terms.push_back({termName(s * 3 + t), {firstId}});
        section.terms = terms;
        section.keyIdeas = {"Cells divide quickly by mitosis", "Attention weights in a model",
                            "Trade routes along the river"};
        // One empty entry for each of the three key ideas: none comes with a sentence already
        // chosen.
        section.ideaSentences = std::vector<std::optional<SectionPlan::Anchor>>(3);
        plan.sections.push_back(section);
    }
    made.sectionPlan = plan;
    return made;
}

// Only the difference between two readings on the same thread means anything.
double threadCpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall time, and the processor time of this thread: on a shared machine the wall time also
// counts the time other programs held the core.
struct Timed {
    double wall = 0;
    double cpu = 0;
};

// Braced values are worked out from left to right, so the wall clock is read before the processor
// clock at the end as well as at the start. Work handed to other threads would show in the wall
// time but not in the processor time.
template <class F> Timed milliseconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMilliseconds();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            threadCpuMilliseconds() - cpuStart};
}

} // namespace

int main() {
    const Document doc = document();
    std::optional<ReadingPlan> plan;
    const Timed build = milliseconds([&] { plan.emplace(doc, ReadingPlan::Options{}, true); });
    // Without the section plan the timings below would not measure the sections, terms and key
    // ideas set up here, so the run fails instead of printing them.
    if (!plan->isPlanned) {
        std::printf("the section plan was not used\n");
        return 1;
    }
    std::size_t uses = 0;
    const Timed terms = milliseconds([&] { uses = findTermUses(*plan).size(); });
    int placed = 0;
    const Timed ideas = milliseconds([&] {
        for (const ReadingPlan::Section& section : plan->sections) {
            // A view of this section's sentences inside the plan's one list, with nothing copied;
            // it holds only while that list stays unchanged.
            std::span<const ReadingPlan::Sentence> among(plan->sentences.data() +
                                                             section.sentences.lower,
                                                         std::size_t(section.sentences.count()));
            for (const QString& idea : section.keyIdeas)
                if (KeyIdeaPlace::sentenceForIdea(idea, *plan, among)) ++placed;
            // A fourth search beside the three ideas, hence the sections times 4 in the last line
            // printed. The lexicon has "cells" but not "cell", so this quote never stands word for
            // word in the text.
            if (KeyIdeaPlace::sentenceForQuote("the cell wall thickens", *plan, among)) ++placed;
        }
    });
    std::printf("plan of %d words, %zu sections: built in %.1f ms (term uses and key ideas "
                "included)\n",
                plan->wordCount(), plan->sections.size(), build.wall);
    std::printf("term uses: %zu found in %.1f ms, processor time %.1f ms (target < 100 ms)\n", uses,
                terms.wall, terms.cpu);
    std::printf("key-idea places: %d of %zu placed in %.1f ms, processor time %.1f ms (target < 100 ms)\n",
                placed, plan->sections.size() * 4, ideas.wall, ideas.cpu);
    return 0;
}
