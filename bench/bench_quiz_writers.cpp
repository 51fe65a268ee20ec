// Figures for the Claude writers: the answer check of a long answer with many cited passages,
// gathering a margin question's sources in a large library, and the section plan's checking,
// merging, placement and proof on a long document. Each should stay under 50 ms.
//   bench_quiz_writers [DOCUMENTS]   (the library holds 10,000 documents unless told)
#include "BenchSupport.h"

#include "Library/LibraryStore.h"
#include "Quiz/Writers/AnswerWriter.h"
#include "Quiz/Writers/MarginAsk.h"
#include "Quiz/Writers/SectionPlanner.h"

#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace lumera;

namespace {

// Holds "heron" and "creek", which the margin question in gathering asks about, so that its search
// has words to match.
const QStringList vocabulary{"tide",  "marsh", "heron", "salt",  "moon",  "water", "creek",
                             "mud",   "grass", "shore", "storm", "river", "stone", "wind",
                             "sand",  "shell", "crab",  "reed",  "dune",  "light"};

// Needs at least one word, since the first letter is raised to a capital. The full stop joins the
// last word, so splitting at spaces gives back exactly `words` pieces.
QString sentence(bench::Sequence& random, int words) {
    QStringList made;
    for (int i = 0; i < words; ++i) made << vocabulary[random.below(int(vocabulary.size()))];
    made[0][0] = made[0][0].toUpper();
    return made.join(' ') + '.';
}

// Builds passages and a reply that quotes them before the clock starts, so only
// AnswerWriter::check is timed. Each passage has 20 sentences of 15 words, 300 words in all.
void answerCheck() {
    bench::Sequence random;
    std::vector<PassageHit> passages;
    for (int p = 0; p < 60; ++p) {
        QStringList text;
        for (int s = 0; s < 20; ++s) text << sentence(random, 15);
        PassageHit hit;
        // Ids start at 1, and the cites below name the same passage as "p" and that number: index
        // 0 is id 1 and "p1".
        hit.id = p + 1;
        hit.title = QStringLiteral("Document %1").arg(p);
        hit.text = text.join(' ');
        passages.push_back(hit);
    }
    // 200 sentences of 20 words: 4,000 words, each citing two passages with real quotes.
    AnswerWriter::Reply reply;
    reply.answerable = true;
    for (int s = 0; s < 200; ++s) {
        AnswerWriter::Reply::Sentence written{sentence(random, 20), {}};
        for (int c = 0; c < 2; ++c) {
            const int p = random.below(60);
            const QStringList words = passages[std::size_t(p)].text.split(' ');
            // Keeps the start far enough from the end for a full quote. With 300 words it is at
            // most 287, so the eight words end by index 294. Splitting and joining at single
            // spaces leaves the quote exactly as the passage has it, even across a sentence's end.
            const int from = random.below(int(words.size()) - 12);
            written.cites.push_back({QStringLiteral("p%1").arg(p + 1), words.mid(from, 8).join(' ')});
        }
        reply.sentences.push_back(written);
    }
    std::size_t kept = 0;
    const double seconds = bench::bestSeconds([&] {
        // std::get throws if the check gives anything but a PassageAnswer, so a refused reply ends
        // the run instead of being timed as an answer.
        kept = std::get<PassageAnswer>(AnswerWriter::check(reply, passages, false)).sentences.size();
    });
    std::printf("answer check: 4,000 words citing 60 passages: %.1f ms (%zu sentences kept)\n",
                seconds * 1000, kept);
}

// Makes a document, its reading plan and a reply of drafts once, then times
// SectionPlanner::outcome on them. A separate figure for building a plan shows how much of that
// time the proof's own build takes.
void sectionPlanMerge() {
    bench::Sequence random;
    Document document;
    document.id = QUuid::createUuid();
    document.title = QStringLiteral("Long");
    // 300 paragraphs of 100 words: 30,000 words.
    for (int b = 0; b < 300; ++b) {
        QStringList text;
        for (int s = 0; s < 10; ++s) text << sentence(random, 10);
        document.blocks.push_back(Block{QStringLiteral("b%1").arg(b + 1), Block::Kind::paragraph(),
                                        {Run{text.join(' ')}}, {}, {}, {}});
    }
    const ReadingPlan plan(document, ReadingPlan::Options(), false);
    const auto candidates = plan.breakCandidates();
    // A reply of drafts of 100 to 500 words, some too short to stand alone.
    SectionPlanner::Reply reply;
    for (std::size_t c = 0; c < candidates.size();) {
        // Moves on by one to five candidates and stops at the last, so the sections cover them all
        // without a gap. From 298, a step of five is cut to 300 when there are 300 candidates.
        c = std::min(candidates.size(), c + 1 + std::size_t(random.below(5)));
        SectionPlanner::Reply::Section section;
        section.end = int(c);
        section.title = QStringLiteral("Part %1").arg(c);
        // Finds the opening sentence of the section's last paragraph: c = 1 gives sentence 0, c =
        // 4 gives sentence 30. This relies on ten sentences to a paragraph and one candidate to a
        // paragraph, so changing the loop above means changing the 10 here.
        const ReadingPlan::Sentence& first = plan.sentences[std::size_t(c) * 10 - 10];
        // Fields 0 to 5 are both included, so the quote is the first six words, taken from the
        // plan's own text so that it can be found there.
        section.keyIdeas = {{QStringLiteral("An idea."), plan.text(first).section(' ', 0, 5)}};
        reply.sections.push_back(section);
    }
    int sections = 0;
    const double seconds = bench::bestSeconds([&] {
        sections = int(SectionPlanner::outcome(reply, plan, candidates, QStringLiteral("m"), Date{0})
                           .plan.sections.size());
    }, 3);
    std::printf("section plan: check, merge, placement and proof of %zu drafts on %d words: "
                "%.1f ms (%d sections)\n",
                reply.sections.size(), plan.wordCount(), seconds * 1000, sections);
    // The plan is built and destroyed inside the timed call, so both costs count.
    const double building = bench::bestSeconds([&] { ReadingPlan again(document, ReadingPlan::Options(), false); }, 3);
    std::printf("  of which one reading plan build (the proof builds one): %.1f ms\n", building * 1000);
}

// Makes blocks × sentences × 12 words: 5 by 3 gives the 180-word documents that fill the library,
// 120 by 4 the 5,760-word one that is asked about.
Document documentOf(bench::Sequence& random, int blocks, int sentences) {
    Document document;
    document.id = QUuid::createUuid();
    document.title = QStringLiteral("Document");
    document.source.kind = Source::Kind::paste;
    for (int b = 0; b < blocks; ++b) {
        QStringList text;
        for (int s = 0; s < sentences; ++s) text << sentence(random, 12);
        document.blocks.push_back(Block{QStringLiteral("b%1").arg(b + 1), Block::Kind::paragraph(),
                                        {Run{text.join(' ')}}, {}, {}, {}});
    }
    return document;
}

// Fills a scratch library, then times MarginAsk::gather for two kinds of question from the same
// place. Saving, planning and finding the place stay outside the timed calls.
void gathering(int documents) {
    bench::Sequence random;
    QTemporaryDir folder;
    auto store = LibraryStore::inDirectory(folder.path());
    const auto start = std::chrono::steady_clock::now();
    for (int d = 0; d < documents; ++d)
        store->save(LibraryEntry{documentOf(random, 5, 3), 0, std::nullopt, std::nullopt});
    const Document open = documentOf(random, 120, 4);
    // The open document is saved too, so the library holds one more than asked for, which is why
    // the line below prints documents + 1.
    store->save(LibraryEntry{open, 0, std::nullopt, std::nullopt});
    std::printf("margin sources: a library of %d documents made in %.0f s\n", documents + 1,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

    const ReadingPlan plan(open, ReadingPlan::Options(), false);
    // Taking the middle token puts the place well inside the text, with paragraphs both before and
    // after it.
    const int middle = int(plan.tokens.size()) / 2;
    const MarginAsk::Place place = MarginAsk::place(WordRange{middle, middle + 3, {}, {}, {}}, plan);
    const MarginAsk::Request ask{QStringLiteral("About these words"), std::nullopt,
                                 QStringLiteral("Why does the heron wait by the creek?")};
    const MarginAsk::Request whole{QStringLiteral("What am I still missing?"), std::nullopt,
                                   QStringLiteral("What am I still missing?")};
    std::size_t found = 0;
    const double asking = bench::bestSeconds([&] {
        // The count is printed before the second measurement writes over it.
        found = MarginAsk::gather(*store, ask, place, false).passages.size();
    });
    std::printf("margin sources: a question on words, in a document of %zu blocks: %.1f ms (%zu passages)\n",
                open.blocks.size(), asking * 1000, found);
    const double chatting = bench::bestSeconds([&] {
        found = MarginAsk::gather(*store, whole, place, true).passages.size();
    });
    std::printf("margin sources: a chat about the whole document: %.1f ms (%zu passages)\n",
                chatting * 1000, found);
}

} // namespace

// The parts share only the vocabulary and the helpers, so each can be run or moved alone. An
// argument that is not a number reads as 0, which leaves the open document alone in the library.
int main(int argc, char** argv) {
    answerCheck();
    gathering(argc > 1 ? std::atoi(argv[1]) : 10000);
    sectionPlanMerge();
    return 0;
}
