// Passage search on a large library: a two-term query with ranking and widening, the bare FTS5
// query of the same terms, and the backfill of 1,000 documents.
//   bench_passage_search [DOCUMENTS] [FOLDER]
// (default 10,000 documents of about 2,000 words each, in a temporary folder; a FOLDER that
// already holds a library is searched as it is, without building it again)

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

    // Two mid-frequency words; the read scope finds nothing and widens to the library.
    const QString question = prose.at(300) + " " + prose.at(700);
    const Calendar utc{"UTC", "en_US"};
    // The first search reads the index from the file; the median of the later ones is the
    // figure of a library in use. Both are printed, each beside the bare FTS5 query.
    const int runs = 11;
    auto timed = [&](const std::function<void()>& work) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            const auto start = Timer::now();
            work();
            times.push_back(millisecondsSince(start));
        }
        const double first = times.front();
        std::sort(times.begin() + 1, times.end());
        return std::pair(first, times[std::size_t(runs / 2) + 1]);
    };
    std::size_t hits = 0;
    const auto [firstSearch, search] = timed([&] {
        auto result =
            store->searchPassages(question, PassageSearch::Scope::read, 80, systemNow(), utc);
        hits = result ? result->hits.size() : 0;
    });
    const QString fts = PassageSearch::query(question, systemNow(), utc)->fts;
    const auto [firstBare, bare] = timed([&] {
        store->withDatabase([&](LibraryDatabase& database) {
            database.connection().query<int>(
                "SELECT rowid FROM passages_fts WHERE passages_fts MATCH ? ORDER BY rank LIMIT ?",
                {Value::text(fts), Value::integer(80 * 25)},
                [](const SQLiteDatabase::Row&) { return std::optional<int>(); });
        });
    });
    std::printf("search \"%s\" (read scope, widened): %.2f ms for %zu hits (target < 30 ms); "
                "first after opening %.2f ms\n",
                qPrintable(question), search, hits, firstSearch);
    std::printf("bare FTS5 query of the same terms: %.2f ms, first %.2f ms; search %.2fx it "
                "(goal within 2x)\n",
                bare, firstBare, search / bare);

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
