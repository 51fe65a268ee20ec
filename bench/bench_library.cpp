// Document storage over a library of 10,000 stored documents of 2,000 words: opening with the
// whole list, saving and reading a 100,000-word document, and the library search. Each figure
// is printed beside the same statements run on a bare SQLite connection, and their ratio.
//   bench_library [FOLDER]   a FOLDER that holds a library built by an earlier run is used as it
//                            is (the run adds to it); otherwise one is built in a temporary folder

#include "Library/Search/LibrarySearch.h"
#include "Library/Store/LibraryDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <sqlite3.h>

using namespace lumera;

namespace {

// Measures the library's storage by running each main operation twice on one database file:
// through LibraryDatabase, and as plain SQL through Bare or the library's own SQLite handle. Words
// supplies text to makeDocument, Prepared turns the document into column values, and writeBare
// inserts them, both to fill the library and as the yardstick of a save. main's order matters:
// documents are saved before they are read back, and the deletes come last because they shrink
// what the other steps measure.
constexpr int libraryDocuments = 10000;
constexpr int wordsPerDocument = 2000;
constexpr int wordsInLongDocument = 100000;
constexpr int wordsPerParagraph = 100;
constexpr int vocabularySize = 20000;
// Odd, so that the sorted runs have a true middle one. main also sizes its lists of prepared
// documents by it, one document for each run.
constexpr int timedRuns = 5;

using Steady = std::chrono::steady_clock;

// Uses the steady clock, which changes to the system time cannot move.
double milliseconds(const std::function<void()>& work) {
    const auto start = Steady::now();
    work();
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// The median of a few runs: one slow run from the disk cache says little.
double medianMilliseconds(const std::function<void(int)>& work) {
    // The work is given its run number so that a save can take a fresh document each time. With
    // five runs the result is index 2 of the sorted times.
    std::vector<double> runs;
    for (int run = 0; run < timedRuns; ++run)
        runs.push_back(milliseconds([&] { work(run); }));
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Made-up words drawn with a Zipf law, so that some words are everywhere and most are rare.
class Words {
public:
    // Builds each word from two to four syllables and the rank modulo 97, and records the running
    // sum of the weights 1/rank. Index 0 holds rank 1, the most frequent word. Two ranks may still
    // end up with the same spelling.
    Words() {
        const char* syllables[] = {"ka", "lo",  "mi",  "re",  "tu",  "sa",  "ne",  "po",   "vi",
                                   "da", "gor", "lin", "mar", "tes", "bru", "fal", "quen", "dor"};
        // This local generator hides the member of the same name. Its fixed seed gives the same
        // vocabulary in every run, and building the vocabulary uses up none of the draws that
        // next() makes.
        std::mt19937 random(11);
        double total = 0;
        for (int rank = 1; rank <= vocabularySize; ++rank) {
            QString word;
            const int length = 2 + int(random() % 3);
            for (int i = 0; i < length; ++i)
                word += syllables[random() % std::size(syllables)];
            vocabulary.append(word + QString::number(rank % 97));
            // The sums begin 1, 1.5, 1.83; the width of each step is that word's share of the
            // draws.
            total += 1.0 / rank;
            cumulative.push_back(total);
        }
    }
    // Picks a point below the total weight and finds the first running sum that is not less than
    // it: a pick of 1.2 passes 1 and stops at 1.5, index 1. The binary search relies on the sums
    // being in ascending order.
    QString next() {
        const double pick = std::uniform_real_distribution<double>(0, cumulative.back())(random);
        const auto found = std::lower_bound(cumulative.begin(), cumulative.end(), pick);
        return vocabulary[int(found - cumulative.begin())];
    }
    // Takes an index from 0, so word(0) is the word of rank 1. It draws nothing and leaves the
    // sequence of next() as it was.
    QString word(int rank) const { return vocabulary[rank]; }

private:
    QStringList vocabulary;
    std::vector<double> cumulative;
    // Advances with each next(), so the text of a document depends on how many words were drawn
    // before it.
    std::mt19937 random{5};
};

// Writes whole paragraphs, so a word count that is no multiple of 100 is rounded up, and the
// headings come on top. A document of 2,000 words gets 20 paragraphs and 4 headings, 24 blocks in
// all. The number sets the source path and the creation time, one second apart.
Document makeDocument(Words& words, const QString& title, int wordCount, int number) {
    Document document;
    // A fresh id each time lets a later run add its documents to a library that is kept, without
    // meeting the ids of an earlier run.
    document.id = QUuid::createUuid();
    document.title = title;
    document.source.kind = Source::Kind::file;
    document.source.url =
        QUrl::fromLocalFile("/home/reader/notes/" + QString::number(number) + ".md");
    document.createdAt = Date{700000000.0 + number};
    int block = 0;
    for (int written = 0; written < wordCount; written += wordsPerParagraph) {
        // The counter includes headings: a heading is b1, five paragraphs follow as b2 to b6, and
        // at 6 the next heading becomes b7.
        if (block % 6 == 0) {
            document.blocks.push_back({"b" + QString::number(++block),
                                       Block::Kind::heading(2),
                                       {Run{"Part " + words.next()}},
                                       {},
                                       {},
                                       {}});
        }
        QStringList paragraph;
        for (int i = 0; i < wordsPerParagraph; ++i)
            paragraph.append(words.next());
        document.blocks.push_back({"b" + QString::number(++block),
                                   Block::Kind::paragraph(),
                                   {Run{paragraph.join(' ') + "."}},
                                   {},
                                   {},
                                   {}});
    }
    return document;
}

// A connection with nothing of ours in between: the yardstick for each figure.
class Bare {
public:
    // Opens without the create flag, so the database file has to exist already; buildLibrary sees
    // to that by constructing a LibraryDatabase first.
    explicit Bare(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // The journal mode stays with the file, but synchronous and foreign_keys belong to the
        // connection and have to be set on each one.
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON");
    }
    ~Bare() {
        // Statements are finalized first because sqlite3_close refuses to close a connection that
        // still has any.
        for (auto& [sql, statement] : statements)
            sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    // Runs SQL that needs no bound values. A failure is printed and the benchmark goes on; SQLite
    // allocates the message, so it is released with sqlite3_free.
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "bare: %s\n", error);
            sqlite3_free(error);
        }
    }
    // Prepares each SQL text once per connection and then hands out the same statement again,
    // reset and with its bindings cleared. The reference into the map lets the prepare call fill
    // the slot directly. As the statement is shared, asking for the same text again ends any use
    // still under way.
    sqlite3_stmt* statement(const char* sql) {
        sqlite3_stmt*& found = statements[sql];
        if (!found) sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &found, nullptr);
        sqlite3_reset(found);
        sqlite3_clear_bindings(found);
        return found;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because many callers pass a
    // temporary from toUtf8(). Parameters count from 1.
    static void text(sqlite3_stmt* s, int i, const QByteArray& t) {
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    static void finish(sqlite3_stmt* s) {
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
    }
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*> statements;
};

// One document's stored rows, written with bare statements (the library's setup and the
// yardstick of a save).
struct Prepared {
    QByteArray id, title, searchText, blocksHash;
    QByteArray body;
    int encoding = 0;
    int wordCount = 0;
    std::vector<IndexedPassage> passages;

    // Does the encoding, hashing and splitting into passages up front. main builds these objects
    // before starting the clock, so the bare save times only its connection and SQL. The id is
    // written in upper case without braces, and the bare read later looks the document up by this
    // same text.
    explicit Prepared(const Document& document)
        : id(document.id.toString(QUuid::WithoutBraces).toUpper().toUtf8()),
          title(document.title.toUtf8()), searchText(document.searchText().toUtf8()),
          passages(passagesOf(document)) {
        DocumentBody made(document);
        body = made.bytes.data;
        encoding = int(made.bytes.encoding);
        blocksHash = made.blocks.blocksHash.toUtf8();
        wordCount = made.blocks.counts.wordCount;
    }
};

// Inserts the document row first, since its key links the rows that follow. It opens no
// transaction itself; callers wrap it in BEGIN and COMMIT. With passageText false the passages
// rows are still written, but not their full-text rows.
void writeBare(Bare& bare, const Prepared& doc, double createdAt, std::int64_t project,
               bool passageText = true) {
    sqlite3_stmt* s = bare.statement(
        "INSERT INTO documents (title, source_kind, created_at, word_count, token_count, position, "
        "words_read, has_section_plan, blocks_hash, partial, id, passages_state) "
        "VALUES (?, 'file', ?, ?, ?, 0, 0, 0, ?, 0, ?, 1)");
    Bare::text(s, 1, doc.title);
    sqlite3_bind_double(s, 2, createdAt);
    sqlite3_bind_int(s, 3, doc.wordCount);
    sqlite3_bind_int(s, 4, doc.wordCount);
    Bare::text(s, 5, doc.blocksHash);
    Bare::text(s, 6, doc.id);
    Bare::finish(s);
    // Has to be read before the next insert, which would replace the value.
    const sqlite3_int64 key = sqlite3_last_insert_rowid(bare.db);
    s = bare.statement("INSERT INTO read_documents (document_key, imported_at) VALUES (?, ?)");
    sqlite3_bind_int64(s, 1, key);
    sqlite3_bind_double(s, 2, createdAt);
    Bare::finish(s);
    s = bare.statement(
        "INSERT INTO document_bodies (document_key, encoding, data) VALUES (?, ?, ?)");
    sqlite3_bind_int64(s, 1, key);
    sqlite3_bind_int(s, 2, doc.encoding);
    // Bound without a copy: doc outlives the finish() call that runs the insert.
    sqlite3_bind_blob(s, 3, doc.body.constData(), int(doc.body.size()), SQLITE_STATIC);
    Bare::finish(s);
    s = bare.statement("INSERT INTO documents_fts (rowid, title, body) VALUES (?, ?, ?)");
    // The full-text row takes the document's key as its rowid, which is what the search in main
    // joins on.
    sqlite3_bind_int64(s, 1, key);
    Bare::text(s, 2, doc.title);
    Bare::text(s, 3, doc.searchText);
    Bare::finish(s);
    for (const IndexedPassage& passage : doc.passages) {
        s = bare.statement("INSERT INTO passages (document_key, block, heading) VALUES (?, ?, ?)");
        sqlite3_bind_int64(s, 1, key);
        sqlite3_bind_int(s, 2, passage.block);
        // Without a heading the parameter stays unbound and is stored as NULL. This depends on
        // statement() having cleared the heading of the previous passage.
        if (passage.heading) Bare::text(s, 3, passage.heading->toUtf8());
        Bare::finish(s);
        if (!passageText) continue;
        s = bare.statement("INSERT INTO passages_fts (rowid, context, text) VALUES (?, ?, ?)");
        // Here the last rowid is that of the passages row just inserted, so both tables share one
        // number for a passage.
        sqlite3_bind_int64(s, 1, sqlite3_last_insert_rowid(bare.db));
        // The context is the title alone, or the title and heading joined by a middle dot, written
        // here as its two UTF-8 bytes.
        Bare::text(s, 2,
                   passage.heading ? doc.title + " \xC2\xB7 " + passage.heading->toUtf8()
                                   : doc.title);
        Bare::text(s, 3, passage.text.toUtf8());
        Bare::finish(s);
    }
    s = bare.statement("INSERT INTO project_documents (id, document_key, project_key, added_at) "
                       "VALUES (?, ?, ?, ?)");
    Bare::text(s, 1, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8());
    sqlite3_bind_int64(s, 2, key);
    sqlite3_bind_int64(s, 3, project);
    sqlite3_bind_double(s, 4, createdAt);
    Bare::finish(s);
}

void buildLibrary(const QString& path, Words& words) {
    { LibraryDatabase made(path); } // schema, pragmas and nothing else
    Bare bare(path);
    // One transaction covers all 10,000 documents, which spares a commit for each.
    bare.exec("BEGIN IMMEDIATE");
    bare.exec("INSERT INTO projects (id, name, dot, created_at) "
              "VALUES ('00000000-0000-0000-0000-000000000001', 'Reading', 0, 0)");
    const std::int64_t project = sqlite3_last_insert_rowid(bare.db);
    for (int number = 0; number < libraryDocuments; ++number) {
        // The first word cycles through the 500 most frequent, so each of them is placed in 20
        // titles: word(250) goes to documents 250, 750 and so on up to 9750.
        const QString title = "Notes on " + words.word(number % 500) + " " + words.next();
        const Document document = makeDocument(words, title, wordsPerDocument, number);
        writeBare(bare, Prepared(document), document.createdAt.sinceReference, project);
    }
    bare.exec("COMMIT");
    // Moves the write-ahead log into the database file and cuts the log to nothing, so that the
    // timings don't start with the whole build still in it.
    bare.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// The floor of 0.001 ms keeps the ratio from dividing by zero. A time equal to the target counts
// as missed.
void report(const char* what, double ours, double bare, double target) {
    std::printf("%-44s %9.1f ms  (bare SQLite %8.1f ms, ratio %5.2f)  target < %.0f ms%s\n", what,
                ours, bare, ours / std::max(bare, 0.001), target, ours < target ? "" : "  MISSED");
}

} // namespace

int main(int argc, char** argv) {
    // Declared before the library connection and so destroyed after it: the database is closed by
    // the time the folder is removed.
    QTemporaryDir temporary;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    const QString path = folder.filePath("library.sqlite");
    // Needed even when the library exists already. The fixed seeds rebuild the same vocabulary, so
    // the searches below look for words that the stored documents were made from.
    Words words;
    if (!QFileInfo::exists(path)) {
        const double setup = milliseconds([&] { buildLibrary(path, words); });
        std::printf("library of %d documents of %d words built in %.1f s\n", libraryDocuments,
                    wordsPerDocument, setup / 1000);
    }

    // Opening with the whole list.
    std::size_t listed = 0;
    // Each run constructs and destroys its own LibraryDatabase, so opening and closing are part of
    // the figure.
    const double open = medianMilliseconds([&](int) {
        LibraryDatabase library(path);
        listed = library.summaries().size();
    });
    const double bareOpen = medianMilliseconds([&](int) {
        Bare bare(path);
        sqlite3_stmt* s = bare.statement(
            "SELECT key, id, title, source_kind, source_app, source_url, created_at, word_count, "
            "token_count, position, words_read, last_opened_at, finished_at, has_section_plan, "
            "blocks_hash, imported_at, saved_at, opened_at, skimmed_at, read_at, last_at, partial, "
            "(SELECT count(*) FROM passages WHERE passages.document_key = documents.key AND "
            "passages.thread_id IS NOT NULL) FROM documents LEFT JOIN read_documents ON "
            "read_documents.document_key = documents.key ORDER BY "
            "coalesce(last_opened_at, created_at) DESC, id");
        std::size_t rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Fetches each of the 23 selected columns as text, so that the bare figure includes
            // getting the values out and not just stepping over rows.
            for (int column = 0; column < 23; ++column)
                sqlite3_column_text(s, column);
            ++rows;
        }
        listed = std::max(listed, rows);
    });
    report("open and list every summary", open, bareOpen, 300);

    // Stays open to the end. While it does, a Bare that closes is not the file's last connection
    // and so doesn't run the checkpoint that SQLite makes on the last close.
    LibraryDatabase library(path);
    std::vector<Document> longOnes;
    // Ten documents: the first five are saved through the library, the other five through bare
    // SQL, so no document is inserted twice.
    for (int run = 0; run < 2 * timedRuns; ++run)
        longOnes.push_back(makeDocument(words, "A long read " + QString::number(run),
                                        wordsInLongDocument, libraryDocuments + run));
    const double save = medianMilliseconds([&](int run) {
        library.save({longOnes[std::size_t(run)], 0, {}, {}}, std::nullopt);
    });
    std::vector<Prepared> prepared;
    // Shifts the index: prepared[0] is longOnes[5].
    for (int run = timedRuns; run < 2 * timedRuns; ++run)
        prepared.emplace_back(longOnes[std::size_t(run)]);
    const double bareSave = medianMilliseconds([&](int run) {
        Bare bare(path);
        bare.exec("BEGIN IMMEDIATE");
        writeBare(bare, prepared[std::size_t(run)], 1.0, 1);
        bare.exec("COMMIT");
    });
    report("save a 100,000-word document", save, bareSave, 150);
    // Where the bare save's time goes: the passages' full-text rows, merged into a large index.
    std::vector<Prepared> plain;
    for (int run = 0; run < timedRuns; ++run)
        plain.emplace_back(makeDocument(words, "Plain " + QString::number(run), wordsInLongDocument,
                                        2 * libraryDocuments + run));
    // The same bare save without the passages_fts rows; the gap between this and the bare save
    // above is what those rows cost.
    const double bareWithoutPassageText = medianMilliseconds([&](int run) {
        Bare bare(path);
        bare.exec("BEGIN IMMEDIATE");
        writeBare(bare, plain[std::size_t(run)], 1.0, 1, false);
        bare.exec("COMMIT");
    });
    std::printf("%-44s %9.1f ms\n", "  bare save without passage full-text rows",
                bareWithoutPassageText);

    // Reads the five documents that the library saved above, so it has to follow that step.
    const double read = medianMilliseconds([&](int run) {
        if (!library.entry(longOnes[std::size_t(run)].id)) std::printf("not read\n");
    });
    const double bareRead = medianMilliseconds([&](int run) {
        Bare bare(path);
        // Fetches the stored bytes only; nothing is decoded on this side.
        sqlite3_stmt* s = bare.statement(
            "SELECT data FROM document_bodies JOIN documents ON key = document_key WHERE id = ?");
        Bare::text(s, 1, prepared[std::size_t(run)].id);
        while (sqlite3_step(s) == SQLITE_ROW)
            sqlite3_column_blob(s, 0);
    });
    report("read it back", read, bareRead, 100);

    // The indexes choose how common a word is. The weights add up to about 10.5, so word(9000), of
    // rank 9001, is expected about 210 times among the library's 20 million drawn words.
    const std::pair<const char*, QString> searches[] = {
        {"search a title word", words.word(250)},
        {"search a rare body word", words.word(9000)},
        {"search two words", words.word(120) + " " + words.word(3000)},
    };
    for (const auto& [what, text] : searches) {
        std::size_t found = 0;
        const double ours = medianMilliseconds([&](int) { found = library.search(text).size(); });
        // The bare search runs the match expression that LibrarySearch makes from the same text.
        // It is built once, outside the timing.
        const QByteArray query = LibrarySearch::ftsQuery(text).value_or(QString()).toUtf8();
        const double bare = medianMilliseconds([&](int) {
            sqlite3_stmt* s = nullptr;
            // Runs on the library's own connection, and is prepared and finalized within each run.
            // A title match weighs ten times a body match; bm25 gives better matches lower values,
            // so ascending order puts the best first.
            sqlite3_prepare_v2(library.connection().handle(),
                               "SELECT documents.id FROM documents_fts JOIN documents ON "
                               "documents.key = documents_fts.rowid WHERE documents_fts MATCH ? "
                               "ORDER BY bm25(documents_fts, 10.0, 1.0), documents.id",
                               -1, &s, nullptr);
            Bare::text(s, 1, query);
            while (sqlite3_step(s) == SQLITE_ROW)
                sqlite3_column_text(s, 0);
            sqlite3_finalize(s);
        });
        char label[96];
        std::snprintf(label, sizeof label, "%s (%zu found)", what, found);
        report(label, ours, bare, 30);
    }

    // Timed once only, on the document that the first library save stored.
    const double remove = milliseconds([&] { library.deleteDocument(longOnes.front().id); });
    std::printf("%-44s %9.1f ms\n", "delete one document", remove);
    // What deleting leaves to do: the steps that merge its words out of the full-text indexes,
    // each a short transaction of its own that the store queues behind its callers.
    int steps = 0;
    double longest = 0;
    const double merged = milliseconds([&] {
        // Runs until a step reports that nothing is left, and counts that last step too: true,
        // true, false makes 3 steps. At least one step is always made.
        for (bool more = true; more; ++steps)
            longest = std::max(longest, milliseconds([&] { more = library.mergeDeletedText(); }));
    });
    std::printf("%-44s %9.1f ms  in %d steps, the longest %.1f ms\n",
                "  then its words merged out of the indexes", merged, steps, longest);
    // Deletes one after another, as when a reader clears out a project: each followed by one
    // merge step, as the store queues them behind its callers.
    const std::vector<QUuid> doomed = library.connection().query<QUuid>(
        "SELECT id FROM documents ORDER BY key LIMIT 800", {},
        [](const SQLiteDatabase::Row& row) { return row.uuid(0); });
    double firstDelete = 0, lastDelete = 0;
    for (std::size_t i = 0; i < doomed.size(); ++i) {
        // Times the delete and its single merge step together, so any cost of unmerged words left
        // by earlier deletes shows in the later figures. Only the first and last times are kept,
        // to show whether deletes slow down as they add up.
        lastDelete = milliseconds([&] {
            library.deleteDocument(doomed[i]);
            library.mergeDeletedText();
        });
        if (i == 0) firstDelete = lastDelete;
    }
    std::printf("%-44s %9.1f ms  the %zuth %.1f ms\n", "delete one of many, the first", firstDelete,
                doomed.size(), lastDelete);
    std::printf("summaries listed: %zu\n", listed);
    return 0;
}
