/*
 * Checks saving, reading, removing and searching margin threads in the library store, along with
 * the searchable passage kept for a thread. Tests save through the store's functions and then look
 * into the tables directly, so that a thread's row, its passage and its full-text entry are
 * checked apart. Rows that an ordinary save would not produce, such as damaged JSON, are inserted
 * with SQL.
 */
#include "Library/Highlights/MarginThreadFixture.h"
#include "Library/LibraryStoreThreads.h"
#include "Library/ProjectStoreSupport.h"

using namespace lumera;
using namespace lumera::testing;
using lumera::fixture::claude;
using lumera::fixture::said;
using lumera::fixture::you;
using Value = SQLiteDatabase::Value;
using Kind = MarginThread::Kind;

class MarginThreadStoreTests : public ProjectStoreTest {
protected:
    // Saved while the fixture is constructed, so every test starts with this document in the
    // library, and the backfill counts include it.
    QUuid doc = saved("Doc");

    MarginThread asked(const QString& question, Date at = Date{500}) {
        return fixture::thread(Kind::ask, {you(question)}, doc, at);
    }
    // A row as some other version of the program may have left it.
    void storeBody(const QString& id, double createdAt, const std::string& body) {
        // Goes around saveMarginThread, so the body need not be valid. The document's key is
        // looked up by its id; were the document missing, the SELECT would yield no row and
        // nothing would be inserted.
        run("INSERT INTO margin_threads (id, document_key, created_at, body) "
            "SELECT ?, key, ?, ? FROM documents WHERE id = ?",
            {Value::text(id), Value::real(createdAt), Value::text(std::string_view(body)),
             Value::uuid(doc)});
    }
    std::vector<QUuid> ids(const std::vector<MarginThread>& threads) {
        std::vector<QUuid> found;
        for (const MarginThread& thread : threads)
            found.push_back(thread.id);
        return found;
    }
    // Context and text of every note in the full-text table.
    QStringList noteTexts() {
        // A full-text row has the id of its passage as rowid, and the filter on thread_id leaves
        // out the passages of documents.
        return column("SELECT f.context || '|' || f.text FROM passages_fts f JOIN passages p ON "
                      "p.id = f.rowid WHERE p.thread_id IS NOT NULL");
    }
    std::int64_t notePassages(const QUuid& thread) {
        return count("SELECT count(*) FROM passages WHERE thread_id = ?", {Value::uuid(thread)});
    }
};

TEST_F(MarginThreadStoreTests, ASecondSaveReplacesTheBodyAndKeepsTheFirstTime) {
    MarginThread thread = asked("What does zqxfirst mean?", Date{500});
    saveMarginThread(*store, thread);
    thread.messages.push_back(claude("It means zqxsecond."));
    thread.createdAt = Date{900};
    saveMarginThread(*store, thread);

    EXPECT_EQ(count("SELECT count(*) FROM margin_threads"), 1);
    EXPECT_EQ(column("SELECT body FROM margin_threads").value(0).toStdString(),
              MarginThreadJson::body(thread));
    // The column keeps 500 from the first save, although the thread saved second is dated 900.
    EXPECT_EQ(column("SELECT CAST(created_at AS TEXT) FROM margin_threads").value(0), "500.0");
    EXPECT_EQ(count("SELECT passages_state FROM margin_threads"), 1);
    EXPECT_EQ(notePassages(thread.id), 1);
    // A note's passage belongs to no block of the document, which -1 marks.
    EXPECT_EQ(count("SELECT block FROM passages WHERE thread_id = ?", {Value::uuid(thread.id)}),
              -1);
    EXPECT_EQ(noteTexts(), QStringList{"|What does zqxfirst mean?\nIt means zqxsecond."});
    EXPECT_EQ(marginThreads(*store, doc), std::vector<MarginThread>{thread});
    EXPECT_EQ(marginThread(*store, thread.id), thread);
}

// Reporting success for a note that was never kept would lose the reader's words unseen.
TEST_F(MarginThreadStoreTests, AThreadOfADocumentNotInTheLibraryIsRefusedAndNothingWritten) {
    saveMarginThread(*store, asked("kept"));
    MarginThread stray = asked("stray");
    stray.documentID = QUuid::createUuid();
    // The snapshot takes in both tables, so a thread written in part would show as well as a whole
    // one.
    const QStringList before =
        column("SELECT id || body FROM margin_threads UNION ALL SELECT id FROM passages");

    try {
        saveMarginThread(*store, stray);
        ADD_FAILURE() << "no error";
    } catch (const NotInLibraryError& error) {
        EXPECT_STREQ(error.what(), "The document is not in the library");
    }
    EXPECT_EQ(column("SELECT id || body FROM margin_threads UNION ALL SELECT id FROM passages"),
              before);
    EXPECT_EQ(marginThread(*store, stray.id), std::nullopt);
}

TEST_F(MarginThreadStoreTests, UnreadableBodiesAreSkippedAndTheRestComeInOrder) {
    auto at = [&](const char* id, double time) {
        MarginThread made = asked(id, Date{time});
        // Fixed ids make the order of ties known. The threads are saved in another order than the
        // one expected, so insertion order cannot pass for sorting.
        made.id = QUuid::fromString(QString::fromLatin1(id));
        saveMarginThread(*store, made);
        return made.id;
    };
    // Equal times fall back to the id text.
    const QUuid later = at("80000000-0000-4000-8000-000000000001", 700);
    const QUuid tieB = at("FFFFFFFF-0000-4000-8000-000000000001", 700);
    const QUuid first = at("C0000000-0000-4000-8000-000000000001", 100);
    const QUuid tieA = at("00000000-0000-4000-8000-000000000001", 700);

    // The first two bodies parse as JSON but hold values the reader does not accept; the third is
    // not JSON. Their times, 50 to 70, come before those of the good rows, so a reader that gave
    // up at the first bad row would return nothing.
    Json badGuide = Json::parse(MarginThreadJson::body(asked("g")));
    badGuide["guide"] = "not-said";
    Json badKind = Json::parse(MarginThreadJson::body(asked("k")));
    badKind["kind"] = "note";
    storeBody("A1", 50, badGuide.dump());
    storeBody("A2", 60, badKind.dump());
    storeBody("A3", 70, "{damaged");

    // The thread at 100 comes first, then the three at 700 by their id text: 0, 8, F.
    EXPECT_EQ(ids(marginThreads(*store, doc)), (std::vector<QUuid>{first, tieA, later, tieB}));
    EXPECT_EQ(marginThreads(*store, QUuid::createUuid()), std::vector<MarginThread>{});
    // Unreadable rows are passed over, not deleted: 4 + 3 = 7 remain.
    EXPECT_EQ(count("SELECT count(*) FROM margin_threads"), 7);
}

TEST_F(MarginThreadStoreTests, ADamagedBodyReadByIdIsNoneNotAnError) {
    const QUuid id = QUuid::createUuid();
    storeBody(JsonCoding::uuidText(id), 1, "{\"id\":");
    // A damaged row and an unknown id give the same answer, so a caller cannot tell them apart.
    EXPECT_EQ(marginThread(*store, id), std::nullopt);
    EXPECT_EQ(marginThread(*store, QUuid::createUuid()), std::nullopt);
}

TEST_F(MarginThreadStoreTests, RemovingAThreadOrItsDocumentTakesItsNoteAlong) {
    const MarginThread removed = asked("removed");
    const MarginThread kept = asked("kept");
    saveMarginThread(*store, removed);
    saveMarginThread(*store, kept);

    removeMarginThread(*store, removed.id);
    // Removing an id that was never stored must neither throw nor touch the other thread.
    removeMarginThread(*store, QUuid::createUuid());
    EXPECT_EQ(ids(marginThreads(*store, doc)), std::vector<QUuid>{kept.id});
    EXPECT_EQ(notePassages(removed.id), 0);
    EXPECT_EQ(notePassages(kept.id), 1);

    store->deleteDocument(doc);
    EXPECT_EQ(count("SELECT count(*) FROM margin_threads"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM passages WHERE thread_id IS NOT NULL"), 0);
    // The full-text table is searched on its own, because an entry left behind there could still
    // match after its row in passages is gone.
    EXPECT_EQ(count("SELECT count(*) FROM passages_fts WHERE passages_fts MATCH 'kept'"), 0);
}

TEST_F(MarginThreadStoreTests, TheNotePassageFollowsTheThread) {
    MarginThread thread = asked("Cafe\u0301 question");
    thread.range = WordRange{0, 1, "Cafe\u0301 words", std::nullopt, std::nullopt};
    saveMarginThread(*store, thread);
    EXPECT_EQ(column("SELECT heading FROM passages WHERE thread_id = ?", {Value::uuid(thread.id)}),
              QStringList{"Caf\u00e9 words"});
    EXPECT_EQ(noteTexts(), QStringList{"Caf\u00e9 words|Caf\u00e9 question"});

    // A proposed edit is no note: its earlier passage goes, the row still counts as indexed.
    thread.kind = Kind::change;
    saveMarginThread(*store, thread);
    EXPECT_EQ(notePassages(thread.id), 0);
    EXPECT_EQ(noteTexts(), QStringList{});
    EXPECT_EQ(count("SELECT passages_state FROM margin_threads"), 1);

    // Without a range the heading is null.
    MarginThread chat = fixture::thread(Kind::chat, {you("chat words")}, doc);
    saveMarginThread(*store, chat);
    EXPECT_EQ(count("SELECT count(*) FROM passages WHERE thread_id = ? AND heading IS NULL",
                    {Value::uuid(chat.id)}),
              1);
}

TEST_F(MarginThreadStoreTests, PassageSearchFindsAMarginNote) {
    MarginThread thread = asked("Where does the zqxmarginword come from?");
    // The answer's own text is empty and its words are in its sentences; the word searched for is
    // in the question.
    MarginThread::Message answer = claude("");
    answer.sentences = {said("From the north.")};
    thread.messages.push_back(answer);
    saveMarginThread(*store, thread);

    const auto found = store->searchPassages("zqxmarginword", PassageSearch::Scope::library, 10,
                                             time.now, Calendar::current());
    // The two ASSERT lines end the test here if there is no result or no hit, before hits[0] is
    // read.
    ASSERT_TRUE(found);
    ASSERT_EQ(found->hits.size(), 1u);
    EXPECT_EQ(found->hits[0].noteThread, thread.id);
    EXPECT_EQ(found->hits[0].documentID, doc);
    EXPECT_EQ(found->hits[0].block, -1);
}

TEST_F(MarginThreadStoreTests, TheBackfillIndexesThreadsAfterTheDocuments) {
    const QUuid second = saved("Second");
    const MarginThread one = asked("zqxbackone");
    const MarginThread two = asked("zqxbacktwo");
    saveMarginThread(*store, one);
    saveMarginThread(*store, two);
    // The backfill cannot index this row but must still get past it.
    storeBody(JsonCoding::uuidText(QUuid::createUuid()), 3, "{damaged");
    store->resetPassages();
    // Two documents and three threads make five.
    ASSERT_EQ(store->passageProgress().total, 5);

    // One item per call: both documents first, then the threads.
    EXPECT_EQ(store->backfillPassages(1).indexed, 1);
    EXPECT_EQ(store->backfillPassages(1).indexed, 2);
    EXPECT_EQ(count("SELECT count(*) FROM passages WHERE thread_id IS NOT NULL"), 0);
    for (int call = 0; call < 3; ++call)
        store->backfillPassages(1);
    const PassageIndexProgress done = store->passageProgress();
    // Four items indexed and the damaged thread counted apart make up the five, so the backfill is
    // done although one thread has no passage.
    EXPECT_EQ(done, (PassageIndexProgress{4, 1, 5}));
    EXPECT_TRUE(done.isDone());
    EXPECT_EQ(notePassages(one.id), 1);
    EXPECT_EQ(notePassages(two.id), 1);
    (void)second;
}
