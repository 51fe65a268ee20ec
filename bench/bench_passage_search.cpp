// Passage search on a large library: a set of questions with ranking and widening, each beside
// the bare FTS5 query of its terms, and the backfill of 1,000 documents.
//   bench_passage_search [DOCUMENTS] [FOLDER] [QUESTION]
// (default 10,000 documents of about 2,000 words each, in a temporary folder; a FOLDER that
// already holds a library is searched as it is, without building it again; a QUESTION is timed
// alone, for a profile)

#include "Library/LibraryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

using namespace lumera;
using Timer = std::chrono::steady_clock;
using Value = SQLiteDatabase::Value;

namespace {

constexpr int wordsPerDocument = 2000;
constexpr int wordsPerParagraph = 100;
constexpr int vocabularySize = 20000;

double millisecondsSince(Timer::time_point start) {
    return std::chrono::duration<double, std::milli>(Timer::now() - start).count();
}

// Made-up words of two to four syllables, drawn with a Zipf-like skew as prose is.
class Prose {
public:
    Prose() {
        const char* syllables[] = {"ka",  "lo",  "mi",  "ren", "tas", "vo", "pel", "dra", "sun",
                                   "qui", "mor", "bel", "ti",  "nax", "or", "ul",  "ges", "ham"};
        std::mt19937 pick(7);
        for (int index = 0; index < vocabularySize; ++index) {
            QString word;
            const int count = 2 + int(pick() % 3);
            for (int part = 0; part < count; ++part)
                word += QString::fromLatin1(syllables[pick() % std::size(syllables)]);
            vocabulary_.append(word);
        }
    }
    QString word() {
        const double u = std::uniform_real_distribution<double>(0, 1)(random_);
        return vocabulary_[int(std::pow(double(vocabularySize), u)) - 1];
    }
    const QString& at(int index) const { return vocabulary_[index]; }

private:
    QStringList vocabulary_;
    std::mt19937 random_{11};
};

Document documentOf(int number, Prose& prose) {
    Document document;
    document.id = QUuid::createUuid();
    document.title = QString("Document %1").arg(number);
    document.source.kind = Source::Kind::paste;
    document.createdAt = Date{double(number)};
    for (int paragraph = 0; paragraph < wordsPerDocument / wordsPerParagraph; ++paragraph) {
        QStringList words;
        for (int index = 0; index < wordsPerParagraph; ++index)
            words.append(prose.word());
        document.blocks.push_back(Block{QString("b%1").arg(paragraph + 1),
                                        Block::Kind::paragraph(),
                                        {Run{words.join(' ') + "."}},
                                        {},
                                        {},
                                        {}});
    }
    return document;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int documents = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    const bool kept = QFileInfo::exists(QDir(folder).filePath(LibraryStore::fileName));
    auto store = LibraryStore::inDirectory(folder);
    Prose prose;

    store->open(); // the timings below leave out opening the file
    auto start = Timer::now();
    if (!kept) {
        store->withDatabase([&](LibraryDatabase& database) {
            for (int number = 0; number < documents; ++number)
                database.save(
                    LibraryEntry{documentOf(number, prose), 0, std::nullopt, std::nullopt},
                    std::nullopt);
        });
        std::printf("library: %d documents, %d words: built in %.1f s\n", documents,
                    documents * wordsPerDocument, millisecondsSince(start) / 1000);
        // Built in one task, the write-ahead log holds the whole build, gigabytes of it, and
        // searches read their pages from it. A reader's library is written a document at a
        // time and checkpointed between, so its log stays short: settled so before timing.
        store->withDatabase([](LibraryDatabase& database) {
            database.connection().execute("PRAGMA wal_checkpoint(TRUNCATE)");
        });
    }

    // Questions as a reader asks them, over the library's own words: common and rare words,
    // stop words around them, a contraction, a phrase found and one that is not, dates. Each
    // is searched in the read scope, which finds nothing read and widens to the library, and
    // timed beside the bare FTS5 queries of the expressions it matched.
    const auto w = [&](int rank) { return prose.at(rank); };
    const QStringList set = {
        "what does " + w(300) + " say about " + w(700) + "?",
        w(120) + " and " + w(950),
        "where did I read about " + w(2500),
        "how is " + w(40) + " related to " + w(3100) + " and " + w(8000),
        "\"" + w(60) + " " + w(61) + "\"",
        "\"" + w(1) + " " + w(2) + "\" in " + w(500),
        w(5000) + "'s " + w(15),
        "why " + w(9),
        w(1800) + " " + w(260) + " last week",
        "what did " + w(75) + " mean in " + w(12000) + " notes from March",
        "the " + w(420) + " of " + w(640) + " " + w(1300) + " " + w(30),
        "summarize " + w(3) + " " + w(4),
    };
    const QStringList asked = argc > 3 ? QStringList{QString::fromLocal8Bit(argv[3])} : set;
    const Calendar utc{"UTC", "en_US"};
    constexpr int limit = 80;
    // The first search of each reads the index from the file; the median of the later ones is
    // the figure of a library in use. The search and its bare queries take turns, so that a
    // stretch in which the machine runs slower weighs on both alike.
    const int runs = argc > 3 ? 201 : 9;
    auto timedInTurns = [&](const std::function<void()>& work, const std::function<void()>& peer) {
        std::vector<double> times, peerTimes;
        for (int run = 0; run < runs; ++run) {
            auto start = Timer::now();
            work();
            times.push_back(millisecondsSince(start));
            start = Timer::now();
            peer();
            peerTimes.push_back(millisecondsSince(start));
        }
        const auto median = [&](std::vector<double>& of) {
            std::sort(of.begin() + 1, of.end());
            return of[std::size_t(runs / 2) + 1];
        };
        return std::pair{median(times), median(peerTimes)};
    };
    std::vector<double> ratios;
    double total = 0, totalBare = 0;
    for (const QString& question : asked) {
        std::size_t hits = 0;
        // The expressions the search matched: the question's, and the looser one it ended on
        // when the first found too little (known from the first search on).
        QStringList matched{PassageSearch::query(question, systemNow(), utc)->fts};
        const auto [search, bare] = timedInTurns(
            [&] {
                auto result = store->searchPassages(question, PassageSearch::Scope::read, limit,
                                                    systemNow(), utc);
                hits = result ? result->hits.size() : 0;
                if (result && !matched.contains(result->query.fts)) matched.append(result->query.fts);
            },
            [&] {
                store->withDatabase([&](LibraryDatabase& database) {
                    for (const QString& fts : matched)
                        database.connection().query<int>(
                            "SELECT rowid FROM passages_fts WHERE passages_fts MATCH ? ORDER BY rank LIMIT ?",
                            {Value::text(fts), Value::integer(limit * 25)},
                            [](const SQLiteDatabase::Row&) { return std::optional<int>(); });
                });
            });
        ratios.push_back(search / bare);
        total += search;
        totalBare += bare;
        std::printf("  %-60s %7.2f ms, bare %7.2f ms, %5.2fx, %2zu hits\n",
                    qPrintable(question.left(60)), search, bare, search / bare, hits);
    }
    const double worst = *std::max_element(ratios.begin(), ratios.end());
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    const auto within = std::count_if(ratios.begin(), ratios.end(), [](double r) { return r <= 2; });
    std::printf("search, %lld questions (read scope, widened): %.1f ms in all, bare FTS5 %.1f ms\n",
                (long long)asked.size(), total, totalBare);
    std::printf("search against bare FTS5, median %.2fx, %lld of %lld within 2x; worst question "
                "%.2fx (goal within 2x)\n",
                sorted[sorted.size() / 2], (long long)within, (long long)asked.size(), worst);

    // The backfill rewrites part of the index: on a kept library it would leave a different
    // index to every later run, so it is timed only where the library was just built.
    if (kept) return 0;
    const int backfilled = std::min(documents, 1000);
    store->withDatabase([&](LibraryDatabase& database) {
        database.connection().write([&] {
            database.connection().run(
                "DELETE FROM passages WHERE document_key IN (SELECT key FROM documents ORDER BY "
                "key LIMIT ?)",
                {Value::integer(backfilled)});
            database.connection().run("UPDATE documents SET passages_state = 0 WHERE key IN "
                                      "(SELECT key FROM documents ORDER BY key LIMIT ?)",
                                      {Value::integer(backfilled)});
        });
    });
    start = Timer::now();
    const PassageIndexProgress progress = store->backfillPassages(backfilled);
    std::printf("backfill of %d documents: %.2f s (target < 10 s); %lld of %lld indexed\n",
                backfilled, millisecondsSince(start) / 1000, (long long)progress.indexed,
                (long long)progress.total);
    return 0;
}
