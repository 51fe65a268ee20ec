// Speed-reading frames of a 100,000-word document with the standard tagger, on one core.
// Target: under 300 ms for the whole document, the way the reading session asks for them
// (one call per section), and also in one call over every token.

#include "BenchSupport.h"
#include "Reading/ReadingFrames.h"

#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

using namespace lumera;

namespace {

// Function words, content words of every length, names, numbers and punctuation.
const char* const vocabulary[] = {
    "the",        "of",
    "and",        "a",
    "to",         "in",
    "was",        "that",
    "with",       "them",
    "her",        "could",
    "river",      "light",
    "house",      "stone",
    "morning",    "quietly",
    "remembered", "garden",
    "window",     "measure",
    "1848",       "12",
    "000",        "self-evident",
    "don't",      "walked",
    "thought",    "between",
    "whether",    "Marie",
    "Curie",      "Paris",
    "New",        "York",
    "entropy",    "extraordinarily",
    "said,",      "again;",
    "(perhaps)",  "fields",
    "village",    "road",
    "years",      "hands",
    "an",         "under",
    "across",
};
// Counted from the array itself, so words can be added or removed without the random index running
// past the end.
constexpr int vocabularySize = int(sizeof vocabulary / sizeof *vocabulary);

// Draws the given number of entries, repeats allowed, and ends with a question mark one time in
// five, otherwise a full stop. An entry's own punctuation stays, so a sentence can end in
// "said,.".
QString sentence(bench::Sequence& random, int words) {
    QStringList parts;
    for (int w = 0; w < words; ++w) {
        QString word = QString::fromLatin1(vocabulary[random.below(vocabularySize)]);
        // Digits and an opening bracket have no capital form, so "1848" or "(perhaps)" passes
        // through unchanged.
        if (w == 0) word[0] = word[0].toUpper();
        parts.push_back(word);
    }
    return parts.join(u' ') + QLatin1Char(random.below(5) == 0 ? '?' : '.');
}

Block block(Block::Kind kind, std::vector<Run> runs) {
    Block made;
    made.kind = std::move(kind);
    made.runs = std::move(runs);
    return made;
}

// The fixed seed keeps the text the same from run to run, so timings can be compared. The total is
// a floor: a paragraph begun at 99,999 words still adds a sentence of 4 to 27, ending at most at
// 100,026.
Document longDocument(int totalWords) {
    bench::Sequence random{0x2545F4914F6CDD1Dull};
    Document document;
    int words = 0;
    while (words < totalWords) {
        const int choice = random.below(30);
        if (choice == 0) {
            document.blocks.push_back(block(Block::Kind::heading(2), {Run{sentence(random, 5)}}));
            words += 5;
        } else if (choice == 1) {
            // Adds nothing to the count; the loop still ends because headings and paragraphs do.
            document.blocks.push_back(block(Block::Kind::code(), {Run{"ls -la", Marks::code}}));
        } else {
            std::vector<Run> runs;
            const int sentences = 1 + random.below(8);
            // The outer loop has just checked the count, so the first pass always runs and no
            // paragraph is left empty.
            for (int s = 0; s < sentences && words < totalWords; ++s) {
                const int length = 4 + random.below(24);
                // The trailing space keeps this run's last word apart from the run that follows.
                runs.push_back(Run{sentence(random, length) + u' '});
                if (random.below(6) == 0) runs.push_back(Run{"make_frames() ", Marks::code});
                words += length;
            }
            document.blocks.push_back(block(Block::Kind::paragraph(), std::move(runs)));
        }
    }
    // Numbered once all blocks are in place, so the ids run b1, b2 and on in document order
    // without repeats.
    std::vector<Block>& numbered = document.blocks.edit();
    for (std::size_t i = 0; i < numbered.size(); ++i)
        numbered[i].id = QStringLiteral("b%1").arg(i + 1);
    return document;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main() {
    // Built before any clock starts, so planning is left out of both figures.
    const ReadingPlan plan(longDocument(100'000), {}, true);
    // Larger than any real round in seconds, so the first round replaces it and the minimum keeps
    // the fastest of five.
    double perSection = 1e9;
    double whole = 1e9;
    std::size_t frames = 0;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        std::size_t made = 0;
        for (const auto& section : plan.sections)
            made += ReadingFrames::frames(plan, section.tokens).size();
        perSection = std::min(perSection, seconds(start));

        start = std::chrono::steady_clock::now();
        frames = ReadingFrames::frames(plan).size();
        whole = std::min(whole, seconds(start));
        // A mismatch is only printed; the exit code stays 0.
        if (made != frames) std::printf("per-section frames differ: %zu vs %zu\n", made, frames);
    }
    std::printf("frames of %d words (%zu tokens, %zu sections): %zu frames\n", plan.wordCount(),
                plan.tokens.size(), plan.sections.size(), frames);
    std::printf("  section by section: %.1f ms (target < 300 ms)\n", perSection * 1000);
    std::printf("  in one call:        %.1f ms (target < 300 ms)\n", whole * 1000);
    return 0;
}
