/*
 * Tests how stored highlights and margin threads follow their words when a document's blocks
 * change. The fixture saves two documents with the same blocks and builds a reading plan from
 * before and after an edit; tests store anchors made from the first plan, call settleAnchors with
 * the second, and read the rows back. The connection's change counter shows how many rows were
 * written. Temporary triggers make a write fail halfway, and direct SQL damages stored values, to
 * show what is rolled back and what is left alone.
 */
#include "Library/Highlights/MarginThreadFixture.h"
#include "Library/LibraryStoreThreads.h"
#include "Library/ProjectStoreSupport.h"
#include "Model/JsonCoding.h"

#include <sqlite3.h>

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

namespace {

std::vector<Block> firstBlocks() {
    return {paragraph("b1", "Alpha beta gamma."), paragraph("b2", "Delta epsilon zeta.")};
}

// A block put between the two: every word of b2 moves, none of b1.
std::vector<Block> editedBlocks() {
    return {paragraph("b1", "Alpha beta gamma."), paragraph("b3", "Inserted words stand here."),
            paragraph("b2", "Delta epsilon zeta.")};
}

ReadingPlan anchoredPlanOf(const QUuid& id, std::vector<Block> blocks) {
    Document made = document("Doc", std::move(blocks));
    made.id = id;
    return ReadingPlan(made, ReadingPlan::Options(), false);
}

} // namespace

class AnchorSettlingTests : public ProjectStoreTest {
protected:
    // Initialisers run in declaration order after the base class is built: keep() needs the store,
    // and both plans need doc. The documents share their blocks, so an anchor in the other one
    // would move too if settling did not keep to the given document.
    QUuid doc = keep();
    QUuid other = keep();
    ReadingPlan before = anchoredPlanOf(doc, firstBlocks());
    ReadingPlan after = anchoredPlanOf(doc, editedBlocks());

    QUuid keep() {
        Document made = document("Doc", firstBlocks());
        store->save(LibraryEntry{made, 0, std::nullopt, std::nullopt});
        return made.id;
    }
    Highlight stored(const QUuid& document, std::optional<WordRange> words, const QString& text) {
        Highlight made;
        made.id = QUuid::createUuid();
        made.text = text;
        made.documentID = document;
        made.documentTitle = "Doc";
        made.highlightedAt = time.now;
        // The clock moves on with every anchor stored, so no two share a time. The tests with
        // failing writes depend on this, because they rely on the order in which rows are
        // rewritten.
        time.now.sinceReference += 1;
        made.words = std::move(words);
        const HighlightOutcome outcome = store->highlight(made);
        EXPECT_EQ(outcome.kind, HighlightOutcome::Kind::added);
        return outcome.highlight;
    }
    std::optional<WordRange> wordsOf(const Highlight& highlight) {
        return store->highlight(highlight.id)->words;
    }
    MarginThread threadOn(const QUuid& document, std::optional<WordRange> range) {
        MarginThread made = fixture::thread(MarginThread::Kind::ask,
                                            {fixture::you("Why?"), fixture::claude("Because.")},
                                            document, time.now);
        time.now.sinceReference += 1;
        made.range = std::move(range);
        saveMarginThread(*store, made);
        return made;
    }
    std::optional<WordRange> rangeOf(const MarginThread& thread) {
        return marginThread(*store, thread.id)->range;
    }
    std::int64_t changes() {
        return store->withDatabase([](LibraryDatabase& database) {
            // The counter covers rows inserted, updated or deleted since the connection opened,
            // including those changed by triggers. Tests compare two readings; a difference of 1
            // therefore also rules out a side write to another table.
            return std::int64_t(sqlite3_total_changes64(database.connection().handle()));
        });
    }
};

TEST_F(AnchorSettlingTests, OnlyTheAnchorsThatMovedAreRewritten) {
    const Highlight moving = stored(doc, wordRange(before, 1), "Delta epsilon zeta.");
    const Highlight staying = stored(doc, wordRange(before, 0), "Alpha beta gamma.");
    // Neither the word numbers, the quoted text nor block b9 exists in the documents, so nothing
    // is left to place this range by, and it must stay exactly as stored.
    const WordRange lost{40, 41, "words found nowhere", std::nullopt,
                         WordRange::Place{"b9", 0, "b9", 1}};
    const Highlight unplaced = stored(doc, lost, "lost");
    const Highlight bare = stored(doc, std::nullopt, "no words");
    const Highlight elsewhere = stored(other, wordRange(before, 1), "Delta epsilon zeta.");
    const std::int64_t start = changes();

    store->settleAnchors(doc, after);

    // The four words of b3 now stand before b2, so the range must start at a higher word number
    // and still quote the same text.
    const std::optional<WordRange> settled = wordsOf(moving);
    ASSERT_TRUE(settled);
    EXPECT_EQ(*settled, *moving.words->settled(after));
    EXPECT_GT(settled->first, moving.words->first);
    EXPECT_EQ(quote(after, settled->first, settled->last), "Delta epsilon zeta.");
    EXPECT_EQ(changes() - start, 1) << "only the moved highlight is written";
    EXPECT_EQ(wordsOf(staying), staying.words);
    EXPECT_EQ(wordsOf(unplaced), lost);
    EXPECT_EQ(wordsOf(bare), std::nullopt);
    EXPECT_EQ(wordsOf(elsewhere), elsewhere.words);
    // Nothing but the words changes.
    Highlight expected = moving;
    expected.words = settled;
    // Comparing the whole highlight shows that its text, time and other fields came through the
    // rewrite unchanged.
    EXPECT_EQ(store->highlight(moving.id), expected);

    // Settled once, a second pass finds nothing to move.
    const std::int64_t again = changes();
    store->settleAnchors(doc, after);
    EXPECT_EQ(changes(), again);
}

TEST_F(AnchorSettlingTests, AFailedRewriteLeavesEveryAnchorAsStored) {
    // The number of the first word of b2. The two highlights take one word each, so they do not
    // overlap, and both would move under the new plan.
    const int delta = before.sentences[1].tokens.lower;
    const Highlight older = stored(doc, wordRange(before, delta, delta), "Delta");
    const Highlight newer = stored(doc, wordRange(before, delta + 1, delta + 1), "epsilon");
    // Newest first: the newer is written, then the older fails.
    run("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF words ON highlights WHEN OLD.id = '" +
        JsonCoding::uuidText(older.id).toStdString() +
        "' BEGIN SELECT RAISE(ABORT, 'refused'); END");

    EXPECT_THROW(store->settleAnchors(doc, after), LibraryStoreError);

    EXPECT_EQ(wordsOf(newer), newer.words);
    EXPECT_EQ(wordsOf(older), older.words);
    // Autocommit is on again only when no transaction is open, so the failed pass has rolled back
    // and later saves start afresh.
    EXPECT_TRUE(store->withDatabase(
        [](LibraryDatabase& database) { return database.connection().isAutocommit(); }));
}

TEST_F(AnchorSettlingTests, ADocumentWithoutAnchorsSettlesWithoutWriting) {
    const std::int64_t start = changes();
    store->settleAnchors(doc, after);
    // An id that no document has is accepted and writes nothing, just like a document without
    // anchors.
    store->settleAnchors(QUuid::createUuid(), after);
    EXPECT_EQ(changes(), start);
}

TEST_F(AnchorSettlingTests, AThreadRangeMovesAndNothingElseOfTheThread) {
    const MarginThread moving = threadOn(doc, wordRange(before, 1));
    const MarginThread staying = threadOn(doc, wordRange(before, 0));
    const WordRange lost{40, 41, "words found nowhere", std::nullopt,
                         WordRange::Place{"b9", 0, "b9", 1}};
    const MarginThread unplaced = threadOn(doc, lost);
    const MarginThread chat = threadOn(doc, std::nullopt);
    const MarginThread elsewhere = threadOn(other, wordRange(before, 1));
    // The headings of passages that belong to threads are read before and after, to show that
    // moving a range leaves the threads' search passages alone.
    const QStringList notes = column("SELECT heading FROM passages WHERE thread_id IS NOT NULL");
    const std::int64_t start = changes();

    store->settleAnchors(doc, after);

    MarginThread expected = moving;
    // The expected thread is the stored one with its range replaced, so the comparison below
    // covers the messages and times as well.
    expected.range = moving.range->settled(after);
    ASSERT_TRUE(expected.range);
    EXPECT_NE(expected.range, moving.range);
    EXPECT_EQ(marginThread(*store, moving.id), expected);
    EXPECT_EQ(changes() - start, 1) << "only the moved thread is written";
    EXPECT_EQ(rangeOf(staying), staying.range);
    EXPECT_EQ(rangeOf(unplaced), lost);
    EXPECT_EQ(marginThread(*store, chat.id), chat);
    EXPECT_EQ(rangeOf(elsewhere), elsewhere.range);
    EXPECT_EQ(column("SELECT heading FROM passages WHERE thread_id IS NOT NULL"), notes);
}

// Highlights and threads settle in one transaction. The highlight would move on its own, but the
// second thread's write fails, so the highlight and the first thread must both read back with
// their old ranges.
TEST_F(AnchorSettlingTests, AFailedThreadRewriteTakesTheHighlightsBackToo) {
    const Highlight highlight = stored(doc, wordRange(before, 1), "Delta epsilon zeta.");
    const int delta = before.sentences[1].tokens.lower;
    const MarginThread first = threadOn(doc, wordRange(before, delta, delta));
    const MarginThread second = threadOn(doc, wordRange(before, delta + 1, delta + 1));
    // Oldest first: the first thread is written, then the second fails.
    run("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF body ON margin_threads WHEN OLD.id = '" +
        JsonCoding::uuidText(second.id).toStdString() +
        "' BEGIN SELECT RAISE(ABORT, 'refused'); END");

    EXPECT_THROW(store->settleAnchors(doc, after), LibraryStoreError);

    EXPECT_EQ(wordsOf(highlight), highlight.words);
    EXPECT_EQ(rangeOf(first), first.range);
    EXPECT_EQ(rangeOf(second), second.range);
}

// Bodies that do not read as a thread with a range are left byte for byte, and the readable
// threads beside them still move.
TEST_F(AnchorSettlingTests, HighlightsWithUnreadableWordsOrKindAreLeftAsStored) {
    // One word each, so none overlaps another; the moving word and the one of no known kind
    // would both move.
    const int delta = before.sentences[1].tokens.lower;
    const Highlight moving = stored(doc, wordRange(before, delta, delta), "Delta");
    struct Damage {
        int word;
        std::string column;
        std::string value;
    };
    // The word numbers place the damaged highlights on epsilon, zeta, Alpha and Beta, leaving
    // Delta to the one that must move. The last value parses as JSON but has no end, so valid JSON
    // alone is not enough to be rewritten.
    const std::vector<Damage> damage = {
        {delta + 1, "kind", "scribble"},                     // a kind no answer lists
        {delta + 2, "words", "{\"first\": 3"},               // cut short
        {0, "words", "[1, 2, 3]"},                           // no range
        {1, "words", "{\"first\": 3, \"quote\": \"Delta\"}"}, // a range without its end
    };
    const auto wordsStored = [&] {
        // The raw column is compared because these values cannot be read back as ranges. The cast
        // turns the stored blobs into text, and ordering by id makes the two lists comparable.
        return column("SELECT CAST(words AS TEXT) FROM highlights WHERE id != ? ORDER BY id",
                      {Value::uuid(moving.id)});
    };
    for (const Damage& each : damage) {
        const Highlight made =
            stored(doc, wordRange(before, each.word, each.word), QString::number(each.word));
        // The highlight is stored in good form first and then damaged by SQL, since the store's
        // own call takes a range and not raw text. A column name cannot be a bound parameter, so
        // it is joined in from the fixed table above.
        run("UPDATE highlights SET " + each.column + " = ? WHERE id = ?",
            {Value::blob(QByteArray::fromStdString(each.value)), Value::uuid(made.id)});
    }
    const QStringList damaged = wordsStored();

    EXPECT_NO_THROW(store->settleAnchors(doc, after));

    EXPECT_EQ(wordsOf(moving), moving.words->settled(after));
    EXPECT_EQ(wordsStored(), damaged);
}

TEST_F(AnchorSettlingTests, UnreadableThreadBodiesAreLeftAsStored) {
    const MarginThread moving = threadOn(doc, wordRange(before, 1));
    const std::vector<std::string> unreadable = {
        "{\"range\": {\"first\": 3",                         // cut short
        "[1, 2, 3]",                                         // no object
        "{\"range\": \"b2\"}",                               // a range that is no range
        "{\"range\": {\"first\": 3, \"quote\": \"Delta\"}}", // a range without its end
    };
    for (const std::string& body : unreadable) {
        // These threads all cover the sentence of the moving one, which threads may share. Their
        // ranges would move if their bodies could still be read.
        const MarginThread damaged = threadOn(doc, wordRange(before, 1));
        run("UPDATE margin_threads SET body = ? WHERE id = ?",
            {Value::text(body), Value::uuid(damaged.id)});
    }

    EXPECT_NO_THROW(store->settleAnchors(doc, after));

    EXPECT_EQ(rangeOf(moving), moving.range->settled(after));
    QStringList expected;
    for (const std::string& body : unreadable)
        expected.append(QString::fromStdString(body));
    // The query sets no order, so both lists are sorted before they are compared.
    expected.sort();
    QStringList bodies =
        column("SELECT body FROM margin_threads WHERE id != ?", {Value::uuid(moving.id)});
    bodies.sort();
    EXPECT_EQ(bodies, expected);
}
