#include "Import/BulkImport.h"
#include "Import/Importer.h"
#include "Library/LibraryStore.h"
#include "Platform/NicerThread.h"
#include "support/BytesNames.h"
#include "support/PlantedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>

using namespace lumera;
using State = ImportItem::State;

namespace {

// A read that waits until the test lets it go, so a test decides when a file "finishes".
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    bool open = false;
    bool done = false;

    void letGo() {
        std::lock_guard guard(lock);
        open = true;
        changed.notify_all();
    }
    bool hasStarted() {
        std::lock_guard guard(lock);
        return started;
    }
    // Abandoned reads run on after the run returns; each test waits for its own.
    void waitUntilDone() {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return done; });
    }
};

BulkImport::Read gated(std::shared_ptr<Gate> gate, const Clock& clock) {
    return [gate, clock](const QString& path) {
        {
            std::unique_lock guard(gate->lock);
            gate->started = true;
            gate->changed.notify_all();
            gate->changed.wait(guard, [&] { return gate->open; });
        }
        Document document = Importer::document(path, false, clock);
        std::lock_guard guard(gate->lock);
        gate->done = true;
        gate->changed.notify_all();
        return document;
    };
}

class BulkImportTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QTemporaryDir files;
    Date now{700000000};
    Clock clock = [] { return Date{700000000}; };
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(folder.path(), clock);
    std::vector<ImportItem> settled;
    int stopQuestions = 0;

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    void queue(const std::vector<QString>& paths) { store->enqueueImports(paths, now); }
    void run(const std::function<bool()>& stop, double limit = BulkImport::fileTimeout,
             const BulkImport::Read& read = {}) {
        BulkImport::run(
            *store, limit,
            [&] {
                ++stopQuestions;
                return stop();
            },
            [&](const ImportItem& item) { settled.push_back(item); },
            read ? read : BulkImport::importer(clock));
    }
    static bool never() { return false; }
    std::int64_t inHand() {
        return store->withDatabase([](LibraryDatabase& database) {
            return *database.connection().first<std::int64_t>(
                "SELECT count(*) FROM import_items WHERE in_hand = 1", {},
                [](const SQLiteDatabase::Row& row) { return row.integer(0); });
        });
    }
};

// Paths relative to the files folder, for reading expectations side by side.
std::vector<QString> relative(const QTemporaryDir& root, const std::vector<QString>& paths) {
    std::vector<QString> names;
    for (const QString& path : paths)
        names.push_back(QDir(root.path()).relativeFilePath(path));
    return names;
}

} // namespace

TEST_F(BulkImportTest, FolderGivesItsPlainFilesInNaturalOrder) {
    for (const char* name : {"file10.md", "file9.md", "B.txt", "a.txt", ".hidden.md", ".git/config",
                             "sub/x.md", "sub/.cache/y.md"})
        write(name, "# Notes\n");
    const QString root = files.path();
    ASSERT_TRUE(QFile::link(root + "/a.txt", root + "/link.txt"));
    ASSERT_TRUE(QFile::link(root + "/sub", root + "/linked"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0600), 0);

    EXPECT_EQ(relative(files, BulkImport::files({root})),
              (std::vector<QString>{"a.txt", "B.txt", "file9.md", "file10.md", "sub/x.md"}));
}

TEST_F(BulkImportTest, EachFileOnceAtItsFirstPlace) {
    const QString nine = write("file9.md", "x");
    write("file10.md", "x");
    const QString hidden = write(".hidden.md", "x");
    const QString missing = files.filePath("missing.md");
    EXPECT_TRUE(BulkImport::files({}).empty());
    EXPECT_EQ(relative(files, BulkImport::files({nine, files.path(), hidden, nine,
                                                 files.path() + "/./file10.md", missing})),
              (std::vector<QString>{"file9.md", "file10.md", ".hidden.md", "missing.md"}));

    QTemporaryDir onlyHidden;
    QDir(onlyHidden.path()).mkpath(".config");
    QFile(onlyHidden.filePath(".profile")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(BulkImport::files({onlyHidden.path()}).empty());
}

// A dropped folder's files are walked and read by their names' bytes, which need not be UTF-8.
TEST_F(BulkImportTest, NamesThatAreNotUtf8AreWalkedAndReadByTheirBytes) {
    test::BytesNames names;
    const QString odd = names.file(files.path(), "name-\xe9.md", "# Latin One\n\nText.\n");
    const QString folder = names.folder(files.path(), "sub-\xe9");
    const QString inside = names.file(folder, "plain.md", "Text below.\n");
    const std::vector<QString> found = BulkImport::files({files.path()});
    ASSERT_EQ(found, (std::vector<QString>{odd, inside}));
    EXPECT_EQ(BulkImport::files({odd, folder}), found);

    queue(found);
    run(never);
    ASSERT_EQ(settled.size(), 2u);
    for (const ImportItem& item : settled) EXPECT_EQ(item.state, State::imported) << item.detail.value_or("").toStdString();
    EXPECT_EQ(settled[0].name(), QString::fromUtf8("name-\uFFFD.md"));
    const std::optional<LibraryEntry> entry = store->loadEntry(settled[0].documentID.value_or(QUuid()));
    ASSERT_TRUE(entry && entry->document.source.url);
    EXPECT_EQ(entry->document.title, "Latin One");
    EXPECT_EQ(FileName::path(*entry->document.source.url), odd);
}

TEST_F(BulkImportTest, EmptyQueueAsksStopOnceAndReturns) {
    run(never);
    EXPECT_EQ(stopQuestions, 1);
    EXPECT_TRUE(settled.empty());
}

TEST_F(BulkImportTest, StopAtTheFirstQuestionTakesNothing) {
    queue({write("a.md", "# A\n")});
    run([] { return true; });
    EXPECT_TRUE(settled.empty());
    EXPECT_EQ(inHand(), 0);
    EXPECT_EQ(store->importItems()[0].state, State::pending);
}

TEST_F(BulkImportTest, ImportsSavesAndKnowsADuplicateByItsBlocks) {
    const QString a = write("a.md", "# Alpha\n\nFirst words.\n");
    const QString copy = write("copy.txt", "# Alpha\n\nFirst words.\n");
    queue({a, copy});
    run(never);
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[0].state, State::imported);
    ASSERT_TRUE(settled[0].documentID);
    EXPECT_TRUE(store->loadEntry(*settled[0].documentID));
    EXPECT_EQ(settled[1].state, State::duplicate);
    EXPECT_EQ(settled[1].documentID, settled[0].documentID);
    EXPECT_EQ(store->summaries().size(), 1u);
    EXPECT_EQ(store->importItems(), settled);
    EXPECT_EQ(inHand(), 0);

    // The same file again: the library holds it already.
    queue({a});
    run(never);
    EXPECT_EQ(settled.back().state, State::duplicate);
    EXPECT_EQ(settled.back().documentID, settled[0].documentID);
}

// A long book's blocks are hashed in parts side by side: read again from another file, it
// is known by them all the same.
TEST_F(BulkImportTest, ALongBookReadAgainIsKnownByItsBlocks) {
    QByteArray text = "# The Long Book\n\n";
    for (int i = 0; i < 3000; ++i)
        text += QString::fromUtf16(u"Paragraph %1 of the book, its caf\u00e9 and its words.\n\n").arg(i).toUtf8();
    queue({write("book.md", text), write("again/book.md", text)});
    run(never);
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[0].state, State::imported);
    ASSERT_TRUE(settled[0].documentID);
    EXPECT_EQ(settled[1].state, State::duplicate);
    EXPECT_EQ(settled[1].documentID, settled[0].documentID);
    EXPECT_EQ(store->summaries().size(), 1u);
}

TEST_F(BulkImportTest, FailuresOfOneFileAreItsOutcomeAndTheRunGoesOn) {
    const QString gone = write("gone.md", "# Gone\n");
    const QString odd = write("table.xyz", "a,b\n");
    const QString empty = write("empty.md", "   \n");
    const QString good = write("good.md", "# Good\n");
    queue({gone, odd, empty, good});
    QFile::remove(gone);
    run(never);
    ASSERT_EQ(settled.size(), 4u);
    const std::pair<State, std::optional<QString>> expected[] = {
        {State::failed, QString("File not found")},
        {State::failed, QString("Can't open .xyz files yet")},
        {State::failed, QString("No readable text")},
        {State::imported, std::nullopt},
    };
    for (std::size_t i = 0; i < settled.size(); ++i) {
        EXPECT_EQ(settled[i].state, expected[i].first) << i;
        EXPECT_EQ(settled[i].detail, expected[i].second) << i;
    }
}

// A pipe nobody writes and a link to an endless device among the queued files: each fails at
// once with its sentence, and the file after them imports.
TEST_F(BulkImportTest, PipesAndDevicesFailAtOnceAndTheRunGoesOn) {
    test::PlantedPipe pipe(files.filePath("pipe.md"));
    ASSERT_TRUE(pipe.made());
    const QString zero = files.filePath("zero.txt");
    ASSERT_TRUE(test::linkToDevice(zero));
    queue({pipe.path(), zero, write("good.md", "# Good\n")});
    auto ending = std::async(std::launch::async, [this] { run(never); });
    const bool ended = test::endsInTime(ending);
    pipe.release();
    ASSERT_TRUE(ended);
    ASSERT_EQ(settled.size(), 3u);
    const std::pair<State, std::optional<QString>> expected[] = {
        {State::failed, QString("Couldn't read pipe.md")},
        {State::failed, QString("Couldn't read zero.txt")},
        {State::imported, std::nullopt},
    };
    for (std::size_t i = 0; i < settled.size(); ++i) {
        EXPECT_EQ(settled[i].state, expected[i].first) << i;
        EXPECT_EQ(settled[i].detail, expected[i].second) << i;
    }
}

TEST_F(BulkImportTest, AReadPastTheLimitFailsWithoutWaitingForIt) {
    auto gate = std::make_shared<Gate>();
    queue({write("slow.md", "# Slow\n"), write("next.md", "# Next\n")});
    int reads = 0;
    const BulkImport::Read read = [&, slow = gated(gate, clock)](const QString& path) {
        return ++reads == 1 ? slow(path) : Importer::document(path, false, clock);
    };
    run(never, 0.3, read);
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[0].state, State::failed);
    EXPECT_EQ(settled[0].detail, "Took too long");
    EXPECT_EQ(settled[1].state, State::imported);
    EXPECT_FALSE(gate->done);

    gate->letGo();
    gate->waitUntilDone();
    // The late document never reaches the library or the queue.
    EXPECT_EQ(store->summaries().size(), 1u);
    EXPECT_EQ(store->importItems()[0].detail, "Took too long");
}

TEST_F(BulkImportTest, StopDuringAReadLeavesTheItemWaitingAndDropsTheDocument) {
    auto gate = std::make_shared<Gate>();
    queue({write("a.md", "# A\n")});
    run([&] { return gate->hasStarted(); }, BulkImport::fileTimeout, gated(gate, clock));
    EXPECT_TRUE(settled.empty());
    EXPECT_EQ(inHand(), 0);
    EXPECT_EQ(store->importItems()[0].state, State::pending);

    gate->letGo();
    gate->waitUntilDone();
    EXPECT_TRUE(store->summaries().empty());
    EXPECT_EQ(store->importItems()[0].state, State::pending);
}

// The word of a new document comes before its save, yet what it asks of the store finds it.
TEST_F(BulkImportTest, ANewDocumentIsToldWithItsCountsBeforeItsSaveAndWhatThatAsksComesAfter) {
    const QString a = write("a.md", "# Alpha\n\nFirst words.\n");
    queue({a, write("copy.md", "# Alpha\n\nFirst words.\n"), write("empty.md", " \n")});
    std::vector<std::pair<std::int64_t, QString>> told;
    std::vector<QFuture<std::optional<LibrarySummary>>> asked;
    BulkImport::run(
        *store, BulkImport::fileTimeout, never,
        [&](const ImportItem& item) { settled.push_back(item); }, BulkImport::importer(clock),
        [&](const ImportItem& item, const Document& document, Document::Counts counts) {
            told.emplace_back(item.id, document.title);
            EXPECT_EQ(counts.words, document.counts().words);
            EXPECT_EQ(counts.tokens, document.counts().tokens);
            asked.push_back(
                store->off(QThread::NormalPriority,
                           [id = document.id](LibraryStore& on) { return on.summary(id); }));
        });
    ASSERT_EQ(settled.size(), 3u);
    ASSERT_EQ(told.size(), 1u) << "neither the duplicate nor the failure";
    EXPECT_EQ(told[0], std::make_pair(settled[0].id, QString("Alpha")));
    asked[0].waitForFinished();
    EXPECT_TRUE(asked[0].result()) << "asked on the queue behind the save";
}

// Each new document is filed in the project its item names; an item that names none, or a
// project gone meanwhile, files it where documents without a project go.
TEST_F(BulkImportTest, EachNewDocumentIsFiledInTheProjectItsItemNames) {
    // The oldest project is the one documents without a project go to.
    store->createProject("Reading", 0, now);
    const Project field = store->createProject("Field notes", 1, Date{now.sinceReference + 1});
    const QString a = write("a.md", "# Alpha\n\nFirst words.\n");
    const QString b = write("b.md", "# Beta\n\nOther words.\n");
    const QString c = write("c.md", "# Gamma\n\nLast words.\n");
    queue({a, b, c});
    std::vector<QString> asked;
    BulkImport::run(
        *store, BulkImport::fileTimeout, never,
        [&](const ImportItem& item) { settled.push_back(item); }, BulkImport::importer(clock), {},
        [&](const ImportItem& item) -> std::optional<QUuid> {
            asked.push_back(item.name());
            if (item.name() == "a.md") return field.id;
            if (item.name() == "b.md") return QUuid::createUuid();
            return std::nullopt;
        });
    ASSERT_EQ(settled.size(), 3u);
    EXPECT_EQ(asked, (std::vector<QString>{"a.md", "b.md", "c.md"}));
    const auto projects = store->projects();
    const auto homeOf = [&](const ImportItem& item) {
        const auto home = Project::home(*item.documentID, projects);
        return home ? home->name.toStdString() : std::string();
    };
    EXPECT_EQ(homeOf(settled[0]), "Field notes");
    EXPECT_EQ(homeOf(settled[1]), "Reading");
    EXPECT_EQ(homeOf(settled[2]), "Reading");
}

TEST_F(BulkImportTest, AFailedSaveFailsTheItem) {
    queue({write("a.md", "# A\n")});
    store->withDatabase([](LibraryDatabase& database) {
        database.connection().execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.documents "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    run(never);
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].state, State::failed);
    EXPECT_TRUE(settled[0].detail && !settled[0].detail->isEmpty());
    EXPECT_TRUE(store->summaries().empty());
}

// A library with little room left: the store's own limit on its pages stands in for the disk.
// A long book does not fit; its item says why in the store's sentence, and a short file after
// it still fits.
TEST_F(BulkImportTest, ABookTooLargeForTheDiskFailsWithTheStoresSentence) {
    // Words that neither compress nor repeat much, so the book takes its size in the file.
    QByteArray book = "# Long copy\n\n";
    std::uint32_t seed = 7;
    while (book.size() < 600'000) {
        for (int word = 0; word < 12; ++word) {
            seed = seed * 1664525u + 1013904223u;
            for (std::uint32_t letter = 0; letter < 3 + (seed >> 29); ++letter)
                book += char('a' + (seed >> (letter * 3 % 24)) % 26);
            book += ' ';
        }
        book += "\n\n";
    }
    queue({write("long.md", book), write("short.md", "# Short\n\nA few words.\n")});
    store->withDatabase([](LibraryDatabase& database) {
        SQLiteDatabase& db = database.connection();
        const std::int64_t pages = *db.first<std::int64_t>(
            "PRAGMA page_count", {}, [](const SQLiteDatabase::Row& row) { return row.integer(0); });
        db.execute(("PRAGMA max_page_count = " + QString::number(pages + 75)).toStdString());
    });
    run(never);
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[0].state, State::failed);
    EXPECT_EQ(settled[0].detail, "Library database error 13: database or disk is full");
    EXPECT_EQ(settled[1].state, State::imported);
    EXPECT_EQ(store->summaries().size(), 1u);
    EXPECT_EQ(store->importItems(), settled);
}

// The item of a new document is settled in the document's own write: when the disk takes the
// one it takes both. Neither is a stored document whose item still waits (read again later as
// its own twin, or failed at the next start), nor an item that names a document not stored.
// A new document's save runs nicer than the queue, which stays as it was for what comes next;
// the document and its item are still written, and its project asked, within that save.
TEST_F(BulkImportTest, ANewDocumentIsSavedBelowTheQueuesPriorityAndTheQueueKeepsItsOwn) {
    const auto queueNiceness = [&] {
        return store->withDatabase([](LibraryDatabase&) { return NicerThread::niceness(); });
    };
    const int before = queueNiceness();
    ASSERT_LE(before, 19 - BulkImport::saveNicer) << "room to be nicer";
    queue({write("a.md", "# A\n\nWords.\n"), write("b.md", "# B\n\nOther words.\n")});
    std::vector<int> askedAt;
    BulkImport::run(
        *store, BulkImport::fileTimeout, never,
        [&](const ImportItem& item) { settled.push_back(item); }, BulkImport::importer(clock), {},
        [&](const ImportItem&) -> std::optional<QUuid> {
            askedAt.push_back(NicerThread::niceness());
            return std::nullopt;
        });
    EXPECT_EQ(askedAt, (std::vector<int>{before + BulkImport::saveNicer, before + BulkImport::saveNicer}));
    EXPECT_EQ(queueNiceness(), before) << "the queue's thread is not left nicer";
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(store->summaries().size(), 2u);
    EXPECT_EQ(store->importItems(), settled);
}

TEST_F(BulkImportTest, AStoredDocumentAndItsSettledItemAreWrittenTogether) {
    queue({write("a.md", "# A\n\nWords.\n"), write("b.md", "# B\n\nOther words.\n")});
    store->withDatabase([](LibraryDatabase& database) {
        database.connection().execute(
            "CREATE TEMP TRIGGER refuse BEFORE UPDATE OF state ON main.import_items "
            "WHEN NEW.state = 'imported' AND NEW.location LIKE '%/a.md' "
            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    });
    run(never);
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[0].state, State::failed);
    EXPECT_EQ(settled[0].detail, "Library database error 1811: database or disk is full");
    EXPECT_FALSE(settled[0].documentID);
    EXPECT_EQ(settled[1].state, State::imported);
    ASSERT_EQ(store->summaries().size(), 1u);
    EXPECT_EQ(store->summaries().front().id, settled[1].documentID);
    EXPECT_EQ(store->importItems(), settled);
    EXPECT_EQ(inHand(), 0);
}

// A file read again under the id of a document an earlier read opened, which its tab stored
// meanwhile: the twin is the document itself, and the item imported it.
TEST_F(BulkImportTest, ATwinThatIsTheDocumentItselfIsItsItemsImport) {
    const QString path = write("a.md", "# A\n\nWords.\n");
    Document opened = Importer::document(path, false, clock);
    store->save(LibraryEntry{opened, 0, std::nullopt, std::nullopt});
    queue({path});
    run(never, BulkImport::fileTimeout, [&](const QString& file) {
        Document again = Importer::document(file, false, clock);
        again.id = opened.id;
        return again;
    });
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].state, State::imported);
    EXPECT_EQ(settled[0].documentID, opened.id);
    EXPECT_EQ(store->summaries().size(), 1u);
}

TEST_F(BulkImportTest, AFailedQueueWriteEndsTheRunWithTheItemInHand) {
    queue({write("a.md", "# A\n"), write("b.md", "# B\n")});
    store->withDatabase([](LibraryDatabase& database) {
        database.connection().execute(
            "CREATE TEMP TRIGGER refuse BEFORE UPDATE OF state ON main.import_items "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    EXPECT_THROW(run(never), LibraryStoreError);
    EXPECT_TRUE(settled.empty());
    EXPECT_EQ(inHand(), 1);
    // Read at the next start as a file that ended the process.
    store->withDatabase([](LibraryDatabase& database) {
        database.connection().execute("DROP TRIGGER temp.refuse");
    });
    store->failImportsInHand(BulkImport::brokeTheApp);
    EXPECT_EQ(store->importItems()[0].detail, "The app stopped while reading this");
}
