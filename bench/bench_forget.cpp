// Forgetting over a library of 10,000 documents with 5 dated copies (five documents forgotten
// one after another: the median and the spread), restoring a copy, listing the highlights
// of a library that holds 2,000 of them, and settling 500 stored anchors after a block edit
// (once as highlights, once as margin threads).
//   bench_forget [DOCUMENTS]   a smaller library for a quick look (default 10,000)

#include "BenchSupport.h"
#include "Library/LibraryStoreThreads.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>

using namespace lumera;

namespace {

constexpr int wordsPerDocument = 500;
constexpr int highlightCount = 2000;
constexpr int datedCopies = 5;
constexpr int settledAnchors = 500;
constexpr int forgets = 5;

// Runs the work once, for steps such as a forget that change the store and can't be repeated on
// the same state.
double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double processorSeconds() {
    rusage usage{};
    // RUSAGE_SELF adds up all threads of the process, so the difference of two readings can exceed
    // the wall time: two threads busy for one second give two.
    getrusage(RUSAGE_SELF, &usage);
    const auto inSeconds = [](const timeval& time) {
        return double(time.tv_sec) + double(time.tv_usec) / 1e6;
    };
    return inSeconds(usage.ru_utime) + inSeconds(usage.ru_stime);
}

// The one-minute load average, as the system reports it.
std::string loadAverage() {
    // Where this file doesn't exist the read fails, the string stays empty and the load is given
    // as "unknown".
    std::ifstream file("/proc/loadavg");
    std::string first;
    file >> first;
    return first.empty() ? std::string("unknown") : first;
}

Document made(int number, bench::Sequence& random) {
    static const char* syllables[] = {"ka", "lo", "mi", "re", "tu", "sa", "ne", "po", "vi", "da"};
    Document document;
    document.id = QUuid::createUuid();
    document.title = QString("Notes %1").arg(number);
    document.source.kind = Source::Kind::paste;
    document.createdAt = Date{double(number)};
    QString text;
    for (int word = 0; word < wordsPerDocument; ++word) {
        // The length, 2 to 4 syllables, is drawn once per word in the loop's first part; drawn in
        // the condition it would change at every step.
        for (int syllable = 0, length = 2 + random.below(3); syllable < length; ++syllable)
            text += syllables[random.below(10)];
        // Every twelfth word ends a sentence. 500 words give 41 full sentences and a last one of 8
        // words without a full stop.
        text += word % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    document.blocks.push_back(Block{"b1", Block::Kind::paragraph(), {Run{text}}, {}, {}, {}});
    return document;
}

// A document of one sentence per block, with an anchor on every sentence (a highlight, or a
// margin thread); each run puts a block at its start or takes it away again, so every anchor
// moves every time.
double settling(LibraryStore& store, bool threads) {
    // Every call saves a new document with anchors of its own, so the highlight run and the thread
    // run don't share any.
    Document document;
    document.id = QUuid::createUuid();
    document.title = QStringLiteral("Settled");
    document.source.kind = Source::Kind::paste;
    // One sentence to a block gives the plan 500 sentences, and the loop over them 500 anchors.
    for (int number = 0; number < settledAnchors; ++number)
        document.blocks.push_back(Block{QString("b%1").arg(number + 1), Block::Kind::paragraph(),
                                        {Run{QString("Sentence number %1 stands here.").arg(number)}},
                                        {}, {}, {}});
    store.save(LibraryEntry{document, 0, std::nullopt, std::nullopt});
    // Serves twice: the anchors are made from its ranges, and every second run below settles them
    // back to it.
    const ReadingPlan plain(document, ReadingPlan::Options(), false);
    for (const ReadingPlan::Sentence& sentence : plain.sentences) {
        if (threads) {
            MarginThread thread;
            thread.id = QUuid::createUuid();
            thread.documentID = document.id;
            thread.kind = MarginThread::Kind::ask;
            thread.range = wordRange(plain, sentence.index);
            thread.messages = {MarginThread::Message::you(QStringLiteral("Why is that?"))};
            thread.createdAt = Date{double(sentence.index)};
            saveMarginThread(store, thread);
            // Keeps the thread run from storing a highlight as well.
            continue;
        }
        Highlight highlight;
        highlight.id = QUuid::createUuid();
        highlight.kind = Highlight::Kind::sentence;
        highlight.text = plain.text(sentence);
        highlight.documentID = document.id;
        highlight.documentTitle = document.title;
        highlight.words = wordRange(plain, sentence.index);
        store.highlight(highlight);
    }
    Document edited = document;
    // The new block goes into a copy, while the plan already made still describes the text without
    // it.
    std::vector<Block>& blocks = edited.blocks.edit();
    blocks.insert(blocks.begin(),
                  Block{"b0", Block::Kind::paragraph(), {Run{"A block put first."}}, {}, {}, {}});
    const ReadingPlan moved(edited, ReadingPlan::Options(), false);
    // Kept outside the timed work so that it lasts from run to run.
    bool toggle = false;
    return bench::bestSeconds(
        [&] {
            // Run 1 settles to the plan with the extra block, run 2 back to the plain one, and so
            // on. Settling to the same plan twice would leave the second run no anchor to move.
            // Six runs make three each way, and the best may come from either.
            toggle = !toggle;
            store.settleAnchors(document.id, toggle ? moved : plain);
        },
        6);
}

} // namespace

int main(int argc, char** argv) {
    const int documents = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir folder;
    auto store = LibraryStore::inDirectory(folder.path());
    bench::Sequence random;
    std::vector<QUuid> ids;
    // The order matters: highlights need the ids of saved documents, and the copies come last so
    // that they hold both.
    const double built = seconds([&] {
        for (int number = 0; number < documents; ++number) {
            const Document document = made(number, random);
            store->save(LibraryEntry{document, 0, std::nullopt, std::nullopt});
            ids.push_back(document.id);
        }
        for (int number = 0; number < highlightCount; ++number) {
            Highlight highlight;
            highlight.id = QUuid::createUuid();
            highlight.text = QString("Highlighted words %1").arg(number);
            // Goes round the documents: with 10,000 of them the first 2,000 get one highlight
            // each, with 500 each gets four.
            highlight.documentID = ids[std::size_t(number % documents)];
            highlight.documentTitle = QString("Notes %1").arg(number % documents);
            highlight.highlightedAt = Date{double(number)};
            store->highlight(highlight);
        }
        for (int copy = 0; copy < datedCopies; ++copy)
            store->backUp();
    });
    std::printf("library of %d documents of %d words, %d highlights and %d dated copies built in "
                "%.1f s\n",
                documents, wordsPerDocument, highlightCount, datedCopies, built);

    std::size_t listed = 0;
    // Measured before the settling below stores 500 highlights more, so the list is that of the
    // library as built.
    const double listing = bench::bestSeconds([&] { listed = store->highlights().size(); }, 5);
    std::printf("%-52s %9.1f ms  target < 20 ms%s\n", "list every highlight", listing * 1000,
                listing < 0.020 ? "" : "  MISSED");

    const double settled = settling(*store, false);
    std::printf("%-52s %9.1f ms  target < 10 ms%s\n", "settle 500 stored anchors after a block edit",
                settled * 1000, settled < 0.010 ? "" : "  MISSED");
    const double settledThreads = settling(*store, true);
    std::printf("%-52s %9.1f ms  target < 10 ms%s\n", "settle 500 margin thread ranges likewise",
                settledThreads * 1000, settledThreads < 0.010 ? "" : "  MISSED");

    // Overwritten by each forget, so the counts printed near the end are those of the last one.
    ForgetReport report;
    std::vector<double> times;
    std::vector<double> processorTimes;
    const std::string loadBefore = loadAverage();
    for (int run = 0; run < forgets; ++run) {
        // Read outside the wall clock's stretch, so the two figures cover the same forget.
        const double processorBefore = processorSeconds();
        times.push_back(seconds([&] {
            // Takes neighbours from the middle, a different one each run: 5000 to 5004 of 10,000,
            // which carry none of the highlights made above. The remainder wraps in a small
            // library: with 6 documents it takes 3, 4, 5, 0 and 1.
            report = store->forgetDocument(ids[std::size_t(documents / 2 + run) % ids.size()]);
        }));
        processorTimes.push_back(processorSeconds() - processorBefore);
    }
    // The lists are sorted apart, so the median wall time and the median processor time may come
    // from different runs. With five runs the median is the third value.
    std::sort(times.begin(), times.end());
    std::sort(processorTimes.begin(), processorTimes.end());
    const double forgetting = times[times.size() / 2];
    std::printf("%-52s %9.1f s   target < 5 s%s\n",
                "forget one document in the library and its copies", forgetting,
                forgetting < 5 ? "" : "  MISSED");
    // After the sort the first and last entries are the fastest and the slowest forget.
    std::printf("%-52s %4.1f-%.1f s of %d forgets\n", "  spread", times.front(), times.back(),
                forgets);
    // Beside the time: under load the wall clock follows the processor time the forget needs.
    std::printf("%-52s %9.1f s   on %u processors; load %s then %s\n",
                "  processor time of all its threads (median)",
                processorTimes[processorTimes.size() / 2], std::thread::hardware_concurrency(),
                loadBefore.c_str(), loadAverage().c_str());
    // The highlight count was taken before the settling and the forgets, and isn't read again
    // here.
    std::printf("copies cleaned %d, removed %d, out of reach %d; highlights listed %zu\n",
                report.cleaned, report.removed, report.unreachable, listed);
    // A copy keeps no full-text index: restoring one makes the documents' index again (the
    // passages are indexed again later, by the backfill).
    const LibraryBackup newest = store->backups().list().front();
    // Restoring and opening again are timed as one. This comes last because it replaces the
    // library that the figures above were measured on.
    const double restoring = seconds([&] {
        store->restore(newest);
        store->open();
    });
    std::printf("%-52s %9.1f s\n", "restore a dated copy, its index made again", restoring);
    return 0;
}
