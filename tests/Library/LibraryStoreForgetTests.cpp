#include "Library/Highlights/MarginThreadFixture.h"
#include "Library/LibraryStoreThreads.h"
#include "Library/ProjectStoreSupport.h"
#include "Library/WrittenPageSupport.h"
#include "Library/Store/FullTextSetAside.h"
#include "Model/JsonCoding.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

// Forget on real files: what is forgotten must be gone from the library file, its log and
// every dated copy, byte for byte, while what is kept stays.
class LibraryStoreForget : public ProjectStoreTest {
protected:
    // A document holding `word`, with a highlight and a margin note that quote it.
    QUuid keep(const QString& title, const QString& word) {
        Document made = document(title, {paragraph("b1", "The river " + word + " runs on.")});
        store->save(LibraryEntry{made, 0, std::nullopt, std::nullopt});
        return made.id;
    }
    Highlight highlight(const QUuid& document, const QString& text,
                        std::vector<SourceRef> sources = {}) {
        Highlight made;
        made.id = QUuid::createUuid();
        made.text = text;
        made.documentID = document;
        made.documentTitle = "Doc";
        made.highlightedAt = time.now;
        made.sources = std::move(sources);
        return store->highlight(made).highlight;
    }
    // A stored thread row as the margin writes it: its body names its document and quotes.
    QString thread(const QUuid& document, const QString& text, const QUuid& cites = {}) {
        const QString id = JsonCoding::uuidText(QUuid::createUuid());
        QString body = QString(R"({"id":"%1","documentID":"%2","kind":"ask","messages":[)"
                               R"({"who":"claude","text":"%3","cites":"%4"}]})")
                           .arg(id, JsonCoding::uuidText(document), text,
                                cites.isNull() ? "" : JsonCoding::uuidText(cites));
        store->withDatabase([&](LibraryDatabase& database) {
            database.connection().run(
                "INSERT INTO margin_threads (id, document_key, created_at, body) "
                "SELECT ?, key, 0, ? FROM documents WHERE id = ?",
                {Value::text(id), Value::text(body), Value::uuid(document)});
        });
        return id;
    }
    // Every file under the support folder: the library, its log, copies, set-aside copies.
    std::vector<QString> files() {
        std::vector<QString> found;
        QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.push_back(it.next());
        return found;
    }
    std::vector<QString> holding(const QString& word) {
        std::vector<QString> found;
        for (const QString& file : files()) {
            QFile read(file);
            if (read.open(QIODevice::ReadOnly) && read.readAll().contains(word.toUtf8()))
                found.push_back(QDir(folder.path()).relativeFilePath(file));
        }
        return found;
    }
    // A dated copy, which leaves out the full-text index, and a library that a restore set
    // aside, which holds its index as a copy made by an earlier release does.
    void copies() {
        store->backUp();
        const QString aside = QDir(store->backups().folder()).filePath("replaced-20240101T000000Z");
        QDir().mkpath(aside);
        run("VACUUM INTO ?", {Value::text(aside + "/library.sqlite")});
    }
    // The declarations of the full-text tables, their own tables and the triggers that write
    // to them.
    static QStringList fullTextDeclarations(SQLiteDatabase& database) {
        return texts(database, "SELECT type || ' ' || name || ': ' || sql FROM sqlite_master "
                               "WHERE name LIKE '%fts%' AND sql IS NOT NULL ORDER BY name");
    }
};

TEST_F(LibraryStoreForget, AForgottenDocumentIsFoundInNoFile) {
    const QUuid gone = keep("Gone", "zqxgoneword");
    const QUuid kept = keep("Kept", "zqxkeptword");
    highlight(gone, "river zqxgoneword");
    thread(gone, "It says zqxgoneword");
    // A note on the kept document that cites the forgotten one goes with it; one that does
    // not stays.
    thread(kept, "Compare zqxgoneword", gone);
    thread(kept, "Only zqxkeptword");
    // A highlight elsewhere whose sources quote the forgotten document.
    highlight(kept, "zqxkeptword", {passageSource(gone)});
    // A page written from it, and a page written from that page.
    Document page = writtenPage("Page", {gone}, {gone}, std::nullopt,
                                {paragraph("b1", "Written zqxpageword.")});
    store->save(LibraryEntry{page, 0, std::nullopt, std::nullopt});
    Document second = writtenPage("Second", {page.id}, {page.id}, std::nullopt,
                                  {paragraph("b1", "Again zqxsecondword.")});
    store->save(LibraryEntry{second, 0, std::nullopt, std::nullopt});
    store->backfillPassages(100);
    copies();
    for (const char* word : {"zqxgoneword", "zqxpageword", "zqxsecondword", "zqxkeptword"})
        ASSERT_FALSE(holding(word).empty()) << word << ": the scan would show nothing";

    const ForgetReport report = store->forgetDocument(gone);

    EXPECT_EQ(report, (ForgetReport{2, 0, 0}));
    for (const char* word : {"zqxgoneword", "zqxpageword", "zqxsecondword"})
        EXPECT_EQ(holding(word), std::vector<QString>{}) << word;
    EXPECT_FALSE(holding("zqxkeptword").empty());
    EXPECT_TRUE(store->summary(kept));
    EXPECT_EQ(count("SELECT count(*) FROM margin_threads"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM highlights"), 0);
    const auto found = store->searchPassages("zqxkeptword", PassageSearch::Scope::library, 10,
                                             time.now, Calendar::current());
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->hits.empty());
}

// A dated copy taken while a forget's index merge is still under way (the library's rows are
// gone, their words not yet out of the index) is cleaned by nobody: it must not hold them.
TEST_F(LibraryStoreForget, ACopyTakenBeforeTheMergeEndsHoldsNoForgottenWord) {
    // Words enough that the index spans many pages.
    for (int number = 0; number < 10; ++number) {
        std::vector<Block> blocks;
        for (int block = 0; block < 10; ++block) {
            QString text;
            for (int word = 0; word < 20; ++word)
                text += QString("filler%1x%2x%3 ").arg(number).arg(block).arg(word);
            blocks.push_back(paragraph(QString("b%1").arg(block + 1), text));
        }
        store->save(LibraryEntry{document(QString("Filler %1").arg(number), blocks), 0,
                                 std::nullopt, std::nullopt});
    }
    const QUuid gone = keep("Gone", "zqxmidmergeword");
    keep("Kept", "zqxstaysword");
    store->backfillPassages(100);
    // The rows go and the merge that takes their words out of the index takes one page, as
    // the first of the many steps a large library's merge has.
    store->withDatabase([&](LibraryDatabase& database) {
        MemoryForget::remove(MemoryForget::Scope::document(gone), database.connection());
        for (const char* table : {"documents_fts", "passages_fts"})
            database.connection().execute(std::string("INSERT INTO ") + table + " (" + table +
                                          ", rank) VALUES ('merge', -1)");
    });

    const LibraryBackup copy = store->backUp();

    const QString name = QDir(folder.path()).relativeFilePath(copy.url);
    const std::vector<QString> holdingGone = holding("zqxmidmergeword");
    EXPECT_EQ(std::count(holdingGone.begin(), holdingGone.end(), name), 0);
    const std::vector<QString> holdingKept = holding("zqxstaysword");
    EXPECT_EQ(std::count(holdingKept.begin(), holdingKept.end(), name), 1);
}

// A long document among many, its words spread over several index segments that were never
// merged, with more copies than are cleaned at once and a set-aside library whose latest
// changes are still in its log.
TEST_F(LibraryStoreForget, ALongDocumentAmongManyIsFoundInNoFile) {
    run("INSERT INTO documents_fts (documents_fts, rank) VALUES ('automerge', 0)");
    run("INSERT INTO passages_fts (passages_fts, rank) VALUES ('automerge', 0)");
    std::vector<Block> blocks;
    for (int number = 1; number <= 40; ++number)
        blocks.push_back(paragraph(QString("b%1").arg(number),
                                   QString("Paragraph %1 of the long zqxlongword text, with enough "
                                           "words around it to fill the pages of the file.")
                                       .arg(number)));
    // Stored bodies are compressed: the title shows the document in every file that holds it.
    Document long_ = document("Long zqxlongword", blocks);
    store->save(LibraryEntry{long_, 0, std::nullopt, std::nullopt});
    for (int number = 0; number < 12; ++number)
        keep(QString("Kept %1").arg(number), "zqxkeptword");
    store->backfillPassages(100);
    for (int copy = 0; copy < 5; ++copy) {
        time.now.sinceReference += 1;
        store->backUp();
    }
    // A library a restore set aside, with its log beside it: the long document is only in
    // the log, which a copy of the file alone would lose.
    const QString aside = QDir(store->backups().folder()).filePath("replaced-20240101T000000Z");
    QDir().mkpath(aside);
    {
        SQLiteDatabase library(aside + "/library.sqlite");
        library.execute("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                        "CREATE TABLE documents (key INTEGER PRIMARY KEY, id TEXT, title TEXT, "
                        "source_kind TEXT, blocks_hash TEXT);"
                        "CREATE TABLE document_bodies (document_key INTEGER PRIMARY KEY, "
                        "encoding INTEGER, data BLOB)");
        library.run("INSERT INTO documents (id, title) VALUES (?, 'zqxlongword'), "
                    "(?, 'zqxasideword')",
                    {Value::uuid(long_.id), Value::uuid(QUuid::createUuid())});
        for (const char* suffix : {"", "-wal"})
            ASSERT_TRUE(QFile::copy(aside + "/library.sqlite" + suffix,
                                    aside + "/held.sqlite" + suffix));
    }
    QFile::remove(aside + "/library.sqlite");
    const std::vector<QString> before = holding("zqxlongword");
    ASSERT_GE(before.size(), 6u) << "the library and 5 copies";
    ASSERT_NE(std::find(before.begin(), before.end(),
                        "Backups/replaced-20240101T000000Z/held.sqlite-wal"),
              before.end());

    EXPECT_EQ(store->forgetDocument(long_.id), (ForgetReport{6, 0, 0}));

    EXPECT_EQ(holding("zqxlongword"), std::vector<QString>{});
    EXPECT_GE(holding("zqxkeptword").size(), 6u);
    SQLiteDatabase held(aside + "/held.sqlite");
    EXPECT_EQ(texts(held, "SELECT title FROM documents"), QStringList{"zqxasideword"});
    EXPECT_EQ(count("SELECT count(*) FROM documents"), 12);
}

// Threads saved as the margin saves them, each with its note in the passage index.
TEST_F(LibraryStoreForget, AForgottenDocumentsNotesLeaveNoTraceInTheIndexOrTheCopies) {
    const QUuid gone = keep("Gone", "zqxgoneword");
    const QUuid kept = keep("Kept", "zqxkeptword");
    MarginThread own =
        fixture::thread(MarginThread::Kind::ask, {fixture::you("What is zqxnoteword?")}, gone);
    saveMarginThread(*store, own);
    MarginThread::Message answer = fixture::claude("");
    answer.sentences = {
        fixture::said("It compares zqxcitingword.", {fixture::citing(gone, 0, "The river")})};
    MarginThread citing =
        fixture::thread(MarginThread::Kind::ask, {fixture::you("Compare?"), answer}, kept);
    saveMarginThread(*store, citing);
    MarginThread staying =
        fixture::thread(MarginThread::Kind::ask, {fixture::you("Only zqxstayword")}, kept);
    saveMarginThread(*store, staying);
    copies();
    for (const char* word : {"zqxnoteword", "zqxcitingword", "zqxstayword"})
        ASSERT_FALSE(holding(word).empty()) << word << ": the scan would show nothing";

    store->forgetDocument(gone);

    for (const char* word : {"zqxnoteword", "zqxcitingword"})
        EXPECT_EQ(holding(word), std::vector<QString>{}) << word;
    EXPECT_FALSE(holding("zqxstayword").empty());
    EXPECT_EQ(marginThreads(*store, kept), std::vector<MarginThread>{staying});
    EXPECT_EQ(count("SELECT count(*) FROM passages WHERE thread_id IS NOT NULL"), 1);
    const auto found = store->searchPassages("zqxcitingword", PassageSearch::Scope::library, 10,
                                             time.now, Calendar::current());
    EXPECT_TRUE(!found || found->hits.empty());
}

TEST_F(LibraryStoreForget, AForgottenHighlightIsFoundInNoFileAndNothingElseGoes) {
    const QUuid document = keep("Doc", "zqxdocword");
    const Highlight gone = highlight(document, "zqxhighlightword");
    highlight(document, "zqxotherword");
    copies();
    ASSERT_FALSE(holding("zqxhighlightword").empty());

    EXPECT_EQ(store->forgetIdea(gone.id), (ForgetReport{2, 0, 0}));

    EXPECT_EQ(holding("zqxhighlightword"), std::vector<QString>{});
    EXPECT_FALSE(holding("zqxotherword").empty());
    EXPECT_FALSE(holding("zqxdocword").empty());
    EXPECT_EQ(count("SELECT count(*) FROM highlights"), 1);
}

TEST_F(LibraryStoreForget, CopiesThatCannotBeCleanedAreRemovedAndCounted) {
    const QUuid document = keep("Doc", "zqxdocword");
    copies();
    const QDir backups(store->backups().folder());
    // Not a database, with sidecars; a half-written copy; a copy one folder too deep.
    QFile junk(backups.filePath("library-20240101T000000Z-v28.sqlite"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database zqxdocword");
    junk.close();
    for (const char* sidecar : {"-wal", "-shm", "-journal"}) {
        QFile file(junk.fileName() + sidecar);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile partial(backups.filePath(".partial-1"));
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.write("zqxdocword");
    partial.close();
    QDir().mkpath(backups.filePath("replaced-x/deeper"));
    QFile deep(backups.filePath("replaced-x/deeper/library.sqlite"));
    ASSERT_TRUE(deep.open(QIODevice::WriteOnly));
    deep.close();

    EXPECT_EQ(store->forgetDocument(document), (ForgetReport{2, 1, 0}));

    EXPECT_EQ(holding("zqxdocword"), std::vector<QString>{});
    EXPECT_TRUE(deep.exists());
    for (const char* sidecar : {"", "-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFile::exists(junk.fileName() + sidecar)) << sidecar;
}

TEST_F(LibraryStoreForget, AnUnknownIdPurgesAndPassesOverTheCopies) {
    keep("Doc", "zqxdocword");
    EXPECT_EQ(store->forgetDocument(QUuid::createUuid()), ForgetReport{});
    copies();
    EXPECT_EQ(store->forgetIdea(QUuid::createUuid()), (ForgetReport{2, 0, 0}));
    EXPECT_EQ(holding("zqxdocword").size(), 3u);
}

// A forget cut short after the library's step leaves a note that the next tidy finishes.
TEST_F(LibraryStoreForget, AForgetCutShortIsFinishedByTheNextTidy) {
    const QUuid document = keep("Doc", "zqxdocword");
    copies();
    const auto scope = MemoryForget::Scope::document(document);
    store->backups().markForgetting(scope);
    store->withDatabase([&](LibraryDatabase& database) { database.forget(scope); });
    store.reset(); // the program stops here
    ASSERT_EQ(holding("zqxdocword").size(), 2u);

    store = LibraryStore::inDirectory(folder.path(), time.clock());
    store->tidyBackups();
    EXPECT_EQ(holding("zqxdocword"), std::vector<QString>{});
    EXPECT_EQ(
        QDir(store->backups().folder()).entryList({".forgetting-*"}, QDir::Files | QDir::Hidden),
        QStringList());
}

// Killed after its note and before the library's commit, a forget once cleaned the copies
// at the next start and left the document in the library, saying nothing.
TEST_F(LibraryStoreForget, AForgetCutShortBeforeTheLibraryFinishesLibraryFirst) {
    const QUuid document = keep("Doc", "zqxdocword");
    copies();
    store->backups().markForgetting(MemoryForget::Scope::document(document));
    store.reset(); // the program stops before the library's step
    ASSERT_EQ(holding("zqxdocword").size(), 3u);

    store = LibraryStore::inDirectory(folder.path(), time.clock());
    store->tidyBackups();
    EXPECT_EQ(holding("zqxdocword"), std::vector<QString>{});
    EXPECT_FALSE(store->summary(document));
}

// A library that refuses the forget keeps the note, tried again at every tidy; once the
// library takes it, the forget finishes.
TEST_F(LibraryStoreForget, AForgetTheLibraryRefusesStaysNotedUntilItCanFinish) {
    const QUuid document = keep("Doc", "zqxdocword");
    copies();
    store->backups().markForgetting(MemoryForget::Scope::document(document));
    store.reset(); // the program stops before the library's step
    store = LibraryStore::inDirectory(folder.path(), time.clock());
    store->withDatabase([](LibraryDatabase& database) {
        database.connection().run("CREATE TRIGGER held BEFORE DELETE ON documents "
                                  "BEGIN SELECT RAISE(ABORT, 'held'); END");
    });
    for (int start = 0; start < 2; ++start) {
        store->tidyBackups();
        EXPECT_TRUE(store->summary(document));
        EXPECT_EQ(store->backups().unfinishedForgets().size(), 1u);
    }
    store->withDatabase([](LibraryDatabase& database) { database.connection().run("DROP TRIGGER held"); });
    store->tidyBackups();
    EXPECT_FALSE(store->summary(document));
    EXPECT_TRUE(store->backups().unfinishedForgets().empty());
}

// A linked folder of many rows makes a long note; it is read whole, not dropped unapplied.
TEST_F(LibraryStoreForget, ALongNoteIsReadWhole) {
    copies();
    std::vector<QUuid> rows(400);
    for (QUuid& row : rows)
        row = QUuid::createUuid();
    const auto scope = MemoryForget::Scope::source(QStringLiteral("/home/r/notes"), rows);
    ASSERT_GT(scope.toJson().size(), 4096);
    store->backups().markForgetting(scope);
    const auto notes = store->backups().unfinishedForgets();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front().scope, scope);
}

TEST_F(LibraryStoreForget, ForgettingAHighlightWhoseDocumentLeft) {
    const QUuid document = keep("Doc", "zqxdocword");
    const Highlight orphan = highlight(document, "zqxorphanword");
    const QUuid other = keep("Other", "zqxotherword");
    highlight(other, "zqxstaysword");
    store->deleteDocument(document);
    EXPECT_EQ(store->forgetRemovedDocumentsIdeas(), ForgetReport{});
    EXPECT_EQ(holding("zqxorphanword"), std::vector<QString>{});
    EXPECT_FALSE(holding("zqxstaysword").empty());
    EXPECT_FALSE(store->highlight(orphan.id));
}

TEST_F(LibraryStoreForget, ForgettingEverythingLeavesAnEmptyLibraryAndNoCopies) {
    keep("Doc", "zqxdocword");
    highlight(QUuid::createUuid(), "zqxloneword");
    copies();
    const QDir support(folder.path());
    for (const char* name : {"Runs/run-1", "Assets/doc"})
        QDir().mkpath(support.filePath(name));

    store->forgetAll();

    for (const QString& file : files())
        EXPECT_TRUE(file.startsWith(store->databasePath())) << file.toStdString();
    for (const char* table :
         {"documents", "highlights", "margin_threads", "projects", "import_items", "passages"})
        EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + table), 0) << table;
    EXPECT_TRUE(QFileInfo(store->backups().folder()).isDir());
    EXPECT_FALSE(support.exists("Runs"));
    EXPECT_FALSE(support.exists("Assets"));
}

// A dated copy holds no full-text index, so that a forget in it deletes a few rows; restored,
// it is searched as the library was, also when the restored library's first opening stopped
// between making its tables again and filling them.
TEST_F(LibraryStoreForget, ACopyLeavesOutTheIndexAndARestoredLibrarySearchesAgain) {
    const QUuid kept = keep("Kept", "zqxkeptword");
    saveMarginThread(*store, fixture::thread(MarginThread::Kind::ask,
                                             {fixture::you("What is zqxnoteword?")}, kept));
    store->backfillPassages(100);
    const QStringList declared = store->withDatabase(
        [](LibraryDatabase& database) { return fullTextDeclarations(database.connection()); });
    ASSERT_EQ(declared.filter(QRegularExpression("^trigger ")).size(), 2) << "one per table";

    for (const bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "cut short after making the tables again" : "as copied");
        time.now.sinceReference += 1;
        const LibraryBackup copy = store->backUp();
        {
            SQLiteDatabase raw(copy.url);
            EXPECT_EQ(fullTextDeclarations(raw), QStringList{});
            EXPECT_EQ(scalar(raw, "SELECT count(*) FROM full_text_set_aside"), 4);
            if (cutShort) raw.write([&] { FullTextSetAside::makeAgain(raw); });
        }
        store->restore(copy);

        EXPECT_EQ(store->search("zqxkeptword"), std::vector<QUuid>{kept});
        EXPECT_EQ(store->withDatabase([](LibraryDatabase& database) {
            return fullTextDeclarations(database.connection());
        }),
                  declared);
        EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name = 'full_text_set_aside'"),
                  0);
        store->backfillPassages(100);
        for (const char* word : {"zqxkeptword", "zqxnoteword"}) {
            const auto found = store->searchPassages(word, PassageSearch::Scope::library, 10,
                                                     time.now, Calendar::current());
            ASSERT_TRUE(found) << word;
            EXPECT_EQ(found->hits.size(), 1u) << word;
        }
    }
    // The triggers made again take a forgotten document out of the index.
    store->forgetDocument(kept);
    EXPECT_EQ(store->search("zqxkeptword"), std::vector<QUuid>{});
    EXPECT_EQ(holding("zqxkeptword"), std::vector<QString>{});
}

// Stopped in the middle of its own forget, a copy has pages written and the journal that
// undoes them beside it; the next forget rolls it back before cleaning it, never reads it
// half changed.
TEST_F(LibraryStoreForget, ACopyCutShortInItsOwnForgetIsRolledBackThenCleaned) {
    const QUuid gone = keep("Gone", "zqxgoneword");
    for (int number = 0; number < 20; ++number)
        keep(QString("Kept %1").arg(number), "zqxkeptword");
    const LibraryBackup copy = store->backUp();
    const QString crashed = folder.filePath("crashed.sqlite");
    {
        SQLiteDatabase cut(copy.url);
        // A small cache spills the change into the file before the commit.
        cut.execute("PRAGMA journal_mode = DELETE; PRAGMA cache_size = 10; BEGIN IMMEDIATE;"
                    "UPDATE document_bodies SET data = zeroblob(20000);");
        for (const char* suffix : {"", "-journal"})
            ASSERT_TRUE(QFile::copy(copy.url + suffix, crashed + suffix));
        cut.execute("ROLLBACK");
    }
    for (const char* suffix : {"", "-journal"}) {
        QFile::remove(copy.url + suffix);
        ASSERT_TRUE(QFile::rename(crashed + suffix, copy.url + suffix));
    }

    EXPECT_EQ(store->forgetDocument(gone), (ForgetReport{1, 0, 0}));

    EXPECT_EQ(holding("zqxgoneword"), std::vector<QString>{});
    EXPECT_FALSE(QFile::exists(copy.url + "-journal"));
    SQLiteDatabase cleaned(copy.url);
    EXPECT_EQ(texts(cleaned, "PRAGMA integrity_check"), QStringList{"ok"});
    EXPECT_EQ(scalar(cleaned, "SELECT count(*) FROM document_bodies WHERE length(data) = 20000"),
              0);
    EXPECT_EQ(scalar(cleaned, "SELECT count(*) FROM documents"), 20);
}
