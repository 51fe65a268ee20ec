// Word counts and text cleaning of long documents on one core: a million words of English,
// the same in Japanese (dictionary segmenting), and cleaning a million words through the
// builder. Prints the seconds of the best of five runs and words per second.

#include "BenchSupport.h"
#include "Model/Document.h"
#include "Model/DocumentBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace lumera;

namespace {

// Paragraphs of 100 words each, `words` in all.
std::vector<Block> paragraphs(int words, const QString& word, const QString& gap) {
    std::vector<Block> blocks;
    for (int made = 0; made < words; made += 100) {
        QString text;
        for (int i = 0; i < 100; ++i)
            text += word + gap;
        blocks.push_back(Block{
            "b" + QString::number(blocks.size() + 1),
            Block::Kind::paragraph(),
            {Run{text.left(text.size() / 2)}, Run{text.mid(text.size() / 2), Marks::strong}}});
    }
    return blocks;
}

void report(const char* what, int words, double seconds) {
    std::printf("%-34s %8.3f s  %12.0f words/s\n", what, seconds, words / seconds);
}

} // namespace

int main() {
    const int words = 1'000'000;
    Document english{QUuid::createUuid(), "English", Source{Source::Kind::paste}, Date{},
                     paragraphs(words, "reading", " ")};
    int counted = 0;
    report("wordCount, English", words,
           bench::bestSeconds([&] { counted = english.wordCount(); }, 5));
    if (counted != words) std::printf("unexpected count %d\n", counted);

    Document japanese{QUuid::createUuid(), "Japanese", Source{Source::Kind::paste}, Date{},
                      paragraphs(words / 4, QString::fromUtf16(u"東京に住んでいます"), "")};
    const double japaneseSeconds = bench::bestSeconds([&] { counted = japanese.wordCount(); }, 5);
    report("wordCount, Japanese (dictionary)", counted, japaneseSeconds);

    report("builder cleaning, English", words,
           bench::bestSeconds(
               [&] {
                   DocumentBuilder builder;
                   for (const Block& block : english.blocks)
                       builder.add(block.kind, block.runs);
                   counted = int(builder.build().size());
               },
               5));
    return 0;
}
