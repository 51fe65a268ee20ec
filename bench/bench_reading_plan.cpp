// Building the reading plan of a long document on one core: 1,000,000 and 2,000,000 words.
// Targets: under 1 s for a million words, and twice the words in under 2.2 times the time.

#include "BenchSupport.h"
#include "Reading/ReadingPlan.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

using namespace lumera;

namespace {

// Times the construction of a ReadingPlan over two made-up documents and prints the best times and
// their ratio. longDocument fills each document from a random sequence before any timing starts,
// so making the text costs nothing in the figures. timeOfPlan then builds one plan per call and
// hands back the plan's own word count, which is the number printed, not the size asked for.
const char* const vocabulary[] = {
    "reading", "river",   "the",          "of",     "and",        "a",       "to",       "in",
    "was",     "that",    "light",        "it",     "house",      "stone",   "morning",  "quietly",
    "north",   "because", "which",        "under",  "over",       "letters", "remember", "garden",
    "her",     "his",     "they",         "would",  "could",      "window",  "slow",     "measure",
    "twenty",  "1776",    "self-evident", "don't",  "co-operate", "walked",  "evening",  "thought",
    "across",  "between", "whether",      "people", "nation",     "little",  "great",    "old",
    "water",   "fields",  "(perhaps)",    "said,",  "again;",     "village", "road",     "years",
    "hands",
};
constexpr int vocabularySize = int(sizeof vocabulary / sizeof *vocabulary);
// The full stop stands three times among the seven entries, so about three sentences in seven end
// with it. The 7 drawn in sentence() must match the number of entries.
const char* const endings[] = {".", ".", ".", "?", "!", ".\"", "..."};

QString sentence(bench::Sequence& random, int words) {
    QString text;
    for (int w = 0; w < words; ++w) {
        QString word = QString::fromLatin1(vocabulary[random.below(vocabularySize)]);
        // Only the first character is raised, so "(perhaps)" at the start of a sentence stays as
        // it is. The vocabulary must hold no empty word.
        if (w == 0) word[0] = word[0].toUpper();
        if (w > 0) text += QLatin1Char(' ');
        text += word;
    }
    return text + QString::fromLatin1(endings[random.below(7)]);
}

Block block(Block::Kind kind, QString text) {
    Block made;
    made.kind = std::move(kind);
    // Empty text gives a block with no runs at all, which is how the table blocks are made.
    if (!text.isEmpty()) made.runs.push_back(Run{std::move(text)});
    return made;
}

Document longDocument(int totalWords) {
    bench::Sequence random;
    Document document;
    int words = 0;
    while (words < totalWords) {
        const int choice = random.below(40);
        if (choice == 0) {
            document.blocks.push_back(
                block(Block::Kind::heading(1 + random.below(3)), sentence(random, 4)));
            words += 4;
        } else if (choice == 1) {
            // Code and table blocks add nothing to the count, so they come on top of the words
            // asked for.
            document.blocks.push_back(block(Block::Kind::code(QStringLiteral("c")), "int x = 1;"));
        } else if (choice == 2) {
            document.blocks.push_back(block(Block::Kind::table({{"a", "b"}, {"1", "2"}}), {}));
        } else {
            const int sentences = 1 + random.below(12);
            QString text;
            // The total is checked before each sentence, not within it. At 999,999 words a last
            // sentence of 30 still goes in whole, giving 1,000,029.
            for (int s = 0; s < sentences && words < totalWords; ++s) {
                const int length = 3 + random.below(28);
                if (!text.isEmpty()) text += QLatin1Char(' ');
                text += sentence(random, length);
                words += length;
            }
            // Choices 3 to 5 make list items and 6 to 39 paragraphs: 3 and 34 blocks in 40 on
            // average.
            const auto kind = choice < 6 ? Block::Kind::listItem(0) : Block::Kind::paragraph();
            document.blocks.push_back(block(kind, text));
        }
    }
    std::vector<Block>& numbered = document.blocks.edit();
    for (size_t i = 0; i < numbered.size(); ++i)
        numbered[i].id = QStringLiteral("b%1").arg(i + 1);
    return document;
}

// One build, in seconds.
double timeOfPlan(const Document& document, int& wordCount) {
    const auto start = std::chrono::steady_clock::now();
    const ReadingPlan plan(document, {}, true);
    // The time is taken while the plan still lives, so neither its destruction nor the wordCount()
    // call is counted.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    wordCount = plan.wordCount();
    return elapsed.count();
}

} // namespace

int main() {
    const Document one = longDocument(1'000'000);
    const Document two = longDocument(2'000'000);
    // Best of seven rounds, the two sizes taking turns, so that a busy moment of the machine
    // does not fall on one size only.
    double oneBest = 1e9;
    double twoBest = 1e9;
    int oneWords = 0;
    int twoWords = 0;
    for (int round = 0; round < 7; ++round) {
        oneBest = std::min(oneBest, timeOfPlan(one, oneWords));
        twoBest = std::min(twoBest, timeOfPlan(two, twoWords));
    }
    std::printf("reading plan of %d words: %.3f s (target < 1 s)\n", oneWords, oneBest);
    std::printf("reading plan of %d words: %.3f s\n", twoWords, twoBest);
    // The ratio divides the two best times: 0.40 s and 0.84 s would print 2.10.
    std::printf("ratio: %.2f (target < 2.2)\n", twoBest / oneBest);
    return 0;
}
