/*
 * Checks how a document is cut into passages and how these are kept in the library's SQLite
 * tables. The first tests call passagesOf() on documents in memory; the fixture's tests save
 * through the library and read the tables back with SQL. A passage is a row in `passages` plus its
 * text in `passages_fts` under the same row id. The document's `passages_state` is 0 while it
 * waits, 1 once indexed and 2 when its body could not be read, and the backfill works through
 * those that wait.
 */
#include "Library/StoredDocumentSupport.h"

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

namespace {

// The text goes into a single run. Tables and images carry their content in the kind instead, so
// tests leave `text` empty for them.
Block block(const QString& id, Block::Kind kind, const QString& text = {}) {
    return Block{id, std::move(kind), {Run{text}}, {}, {}, {}};
}

struct StoredPassage {
    std::int64_t block;
    std::optional<QString> heading;
    QString context;
    QString text;
    friend bool operator==(const StoredPassage&, const StoredPassage&) = default;
};

class PassageIndex : public StoredDocumentsTest {
protected:
    // The join pairs each passage with the text row of the same id, so a passage that lacks its
    // text row would be missing from the result and fail the comparison. Ordering by id gives the
    // order of insertion.
    std::vector<StoredPassage> stored(const Document& document) {
        return sql().query<StoredPassage>(
            "SELECT block, heading, context, text FROM passages JOIN passages_fts ON "
            "passages_fts.rowid = passages.id WHERE document_key = ? ORDER BY passages.id",
            {Value::integer(key(document))}, [](const SQLiteDatabase::Row& row) {
                // The heading may be NULL, for text before the first heading. Context and text are
                // dereferenced, so they must not be.
                return std::optional(
                    StoredPassage{row.integer(0), row.text(1), *row.text(2), *row.text(3)});
            });
    }
    std::int64_t state(const Document& document) {
        return count("SELECT passages_state FROM documents WHERE key = ?",
                     {Value::integer(key(document))});
    }
    // Adds a margin note's passage by hand: block -1 stands for no block, and the thread id sets
    // it apart from the passages cut out of the document's body.
    void addNote(const Document& document, const QString& thread) {
        sql().run("INSERT INTO margin_threads (id, document_key, created_at, body) "
                  "VALUES (?, ?, 1, '{}')",
                  {Value::text(thread), Value::integer(key(document))});
        sql().run("INSERT INTO passages (document_key, block, thread_id) VALUES (?, -1, ?)",
                  {Value::integer(key(document)), Value::text(thread)});
        // The id is read before this insert runs, so it is that of the passage row just added.
        // Another insert between the two would pair the text with the wrong row.
        sql().run("INSERT INTO passages_fts (rowid, context, text) VALUES (?, 'note', 'marginal')",
                  {Value::integer(sql().lastInsertRowId())});
    }
    // Every document back to waiting, as a schema step that resets the index leaves them.
    void resetIndex() {
        sql().execute("DELETE FROM passages; UPDATE documents SET passages_state = 0;");
    }
};

TEST(DocumentPassages, BlocksWithTextUnderTheirHeadings) {
    Document made =
        document("T", {
                          block("b1", Block::Kind::paragraph(), "  Before any heading.\n"),
                          block("b2", Block::Kind::heading(1), " Start "),
                          block("b3", Block::Kind::listItem(0, 1), "An item"),
                          block("b4", Block::Kind::separator()),
                          block("b5", Block::Kind::table({{"a", "b"}, {"1", "2"}})),
                          block("b6", Block::Kind::image("A harbour at night")),
                          block("b7", Block::Kind::paragraph(), " \n "),
                          block("b8", Block::Kind::heading(2), ""),
                          block("b9", Block::Kind::code(), "let x = 1"),
                          block("b10", Block::Kind::image("")),
                      });
    // The number is the block's position in the document, not a running count: "An item" is the
    // third block, hence 2. Paragraph text is trimmed but a heading is kept as written, and the
    // empty heading b8 replaces " Start " with "", which is not the same as no heading. The
    // separator, the blank paragraph and the image without a description give nothing.
    const std::vector<IndexedPassage> expected = {
        {0, std::nullopt, "Before any heading."},
        {2, " Start ", "An item"},
        {4, " Start ", "a \u00B7 b\n1 \u00B7 2"},
        {5, " Start ", "A harbour at night"},
        {8, "", "let x = 1"},
    };
    EXPECT_EQ(passagesOf(made), expected);

    made.blocks = {block("b1", Block::Kind::heading(1), "Only"),
                   block("b2", Block::Kind::heading(2), "Headings")};
    EXPECT_TRUE(passagesOf(made).empty());
}

TEST(DocumentPassages, AnswerPagesLeaveTheirSourceListOut) {
    Document page = document("Answer", {
                                           block("b1", Block::Kind::heading(2), "The answer"),
                                           block("b2", Block::Kind::paragraph(), "Because."),
                                           block("b3", Block::Kind::heading(2), "Asked from"),
                                           block("b4", Block::Kind::quote(), "the quoted sentence"),
                                           block("b5", Block::Kind::paragraph(), "From a document"),
                                           block("b6", Block::Kind::heading(2), "Later"),
                                           block("b7", Block::Kind::paragraph(), "Kept again."),
                                       });
    // Blocks 1, 3, 4 and 6 hold body text, so an ordinary document with these headings loses
    // nothing.
    EXPECT_EQ(passagesOf(page).size(), 4u) << "not an answer page";
    page.generated = GeneratedPage{};
    page.generated->format = "Answer";
    std::vector<int> blocks;
    for (const IndexedPassage& passage : passagesOf(page))
        blocks.push_back(passage.block);
    // With the format set, the section under "Asked from" is dropped, blocks 3 and 4, and the next
    // heading ends the omission, so block 6 is back.
    EXPECT_EQ(blocks, (std::vector<int>{1, 6}));
}

TEST_F(PassageIndex, SaveWritesOnePassageRowAndTextRowPerBlock) {
    // Decomposed text is stored composed.
    Document made =
        document("Cafe\u0301 notes", {
                                         block("b1", Block::Kind::paragraph(), "First thoughts."),
                                         block("b2", Block::Kind::heading(2), "Re\u0301sume\u0301"),
                                         block("b3", Block::Kind::paragraph(), "Second thoughts."),
                                     });
    save(made);
    // The context is the title, followed by a middle dot and the heading when there is one. It is
    // stored beside the text so that a search can match it too.
    const std::vector<StoredPassage> expected = {
        {0, std::nullopt, "Caf\u00E9 notes", "First thoughts."},
        {2, "R\u00E9sum\u00E9", "Caf\u00E9 notes \u00B7 R\u00E9sum\u00E9", "Second thoughts."},
    };
    EXPECT_EQ(stored(made), expected);
    EXPECT_EQ(state(made), 1);
    // The porter tokenizer matches inflected and accented forms.
    EXPECT_EQ(count("SELECT count(*) FROM passages_fts WHERE passages_fts MATCH 'thought'"), 2);
    // The word stands in the heading alone, so this match comes through the context and not the
    // passage's text.
    EXPECT_EQ(count("SELECT count(*) FROM passages_fts WHERE passages_fts MATCH 'resume'"), 1);

    Document headingsOnly = document("H", {block("b1", Block::Kind::heading(1), "Just this")});
    save(headingsOnly);
    EXPECT_TRUE(stored(headingsOnly).empty());
    // A document without passages still counts as indexed; left at 0, it would be taken up by the
    // backfill again.
    EXPECT_EQ(state(headingsOnly), 1);
}

TEST_F(PassageIndex, ReindexingKeepsNotePassagesAndDeletingRemovesAll) {
    Document made = document("Walks", {block("b1", Block::Kind::paragraph(), "Hills at dawn.")});
    save(made);
    addNote(made, "THREAD-1");
    made.blocks.edit()[0].runs[0].text = "Hills at noon.";
    save(made);
    // One passage from the rewritten body and one from the note: saving replaces the body's
    // passages and must leave those of threads alone.
    EXPECT_EQ(stored(made).size(), 2u);
    EXPECT_EQ(count("SELECT count(*) FROM passages WHERE thread_id = 'THREAD-1'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM passages_fts WHERE passages_fts MATCH 'marginal'"), 1);
    // The old text has to leave the full-text table as well, or searches would go on finding words
    // the document no longer holds.
    EXPECT_EQ(count("SELECT count(*) FROM passages_fts WHERE passages_fts MATCH 'dawn'"), 0);

    library->deleteDocument(made.id);
    EXPECT_EQ(count("SELECT count(*) FROM passages"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM passages_fts"), 0);
}

TEST_F(PassageIndex, BackfillIndexesWaitingDocumentsOneAtATimeInKeyOrder) {
    // The three numbers are documents indexed, failed and in total. An empty library counts as
    // done, and a backfill there changes nothing.
    EXPECT_EQ(library->passageProgress(), (PassageIndexProgress{0, 0, 0}));
    EXPECT_TRUE(library->passageProgress().isDone());
    EXPECT_EQ(library->backfillPassages(1), (PassageIndexProgress{0, 0, 0}));

    std::vector<Document> made;
    for (const char* text : {"alpha words", "beta words", "gamma words"}) {
        made.push_back(document(text, {block("b1", Block::Kind::paragraph(), text)}));
        save(made.back());
    }
    resetIndex();
    // The third one's body holds JSON that no longer decodes.
    sql().run("UPDATE document_bodies SET encoding = 0, data = ? WHERE document_key = ?",
              {Value::blob(QByteArray("{\"id\":1}")), Value::integer(key(made[2]))});
    // The damaged body is not noticed yet: it counts as waiting until the backfill tries to read
    // it.
    EXPECT_EQ(library->passageProgress(), (PassageIndexProgress{0, 0, 3}));

    // The third step meets the damaged body and counts it as failed instead of throwing. The
    // fourth finds nothing waiting and repeats the same numbers, so a failed document is not tried
    // over and over.
    const std::vector<PassageIndexProgress> steps = {{1, 0, 3}, {2, 0, 3}, {2, 1, 3}, {2, 1, 3}};
    for (std::size_t step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(library->backfillPassages(1), steps[step]);
        if (step < 2) {
            EXPECT_EQ(state(made[step + 1]), 0) << "later keys wait";
        }
    }
    // Done means that none is waiting: 2 indexed and 1 failed make up the 3.
    EXPECT_TRUE(library->passageProgress().isDone());
    EXPECT_EQ(stored(made[0]).size(), 1u);
    EXPECT_EQ(stored(made[1]).size(), 1u);
    EXPECT_TRUE(stored(made[2]).empty());
    EXPECT_EQ(state(made[2]), 2);
    // No transaction may be left open after the steps, including the one that failed.
    EXPECT_TRUE(sql().isAutocommit());

    // Saving a failed document (in a later run, with nothing cached) indexes it again.
    reopen();
    save(made[2]);
    EXPECT_EQ(state(made[2]), 1);
    // The document moves from failed to indexed, so the total stays at 3.
    EXPECT_EQ(library->passageProgress(), (PassageIndexProgress{3, 0, 3}));
}

TEST_F(PassageIndex, BackfillStopsAtAFailingWriteAndKeepsWhatItCommitted) {
    std::vector<Document> made;
    for (const char* text : {"one", "two"}) {
        made.push_back(document(text, {block("b1", Block::Kind::paragraph(), text)}));
        save(made.back());
    }
    resetIndex();
    // Makes the database refuse passages for the second document and no other. A temporary trigger
    // belongs to this connection and goes away with it.
    sql().execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.passages "
                  "WHEN NEW.document_key = " +
                  std::to_string(key(made[1])) +
                  " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;");
    // A batch of 5 takes in both documents, so the error strikes after the first has been written.
    EXPECT_THROW(library->backfillPassages(5), LibraryStoreError);
    EXPECT_TRUE(sql().isAutocommit());
    EXPECT_EQ(state(made[0]), 1);
    // A failed write leaves the document waiting, to be tried again later, unlike a body that
    // cannot be decoded, which is marked 2.
    EXPECT_EQ(state(made[1]), 0);
    EXPECT_EQ(library->passageProgress(), (PassageIndexProgress{1, 0, 2}));
}

} // namespace
