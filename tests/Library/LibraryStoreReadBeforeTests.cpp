/*
 * Runs the search for passages read earlier against a real library file in a temporary folder. The
 * fixture keeps one open document whose only block is the query sentence itself, and the tests
 * save others holding the same words, mark blocks as read, then ask which come back. A match needs
 * both close wording and a block marked read, so a test that expects nothing marks its candidates
 * read first, or checks that the search does reach them. Rows the store's own calls would not
 * produce are written by SQL.
 */
#include "Library/LibraryStore.h"
#include "WrittenPageSupport.h"

#include <algorithm>

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

namespace {

const Calendar utc{"UTC", "en_US"};

// Eight meaningful words: a passage holding them all says the same.
const QString glacierText = "Glaciers carve deep valleys while meltwater rivers deposit sediment.";
// Holds the query sentence and one more, so a quote equal to `glacierText` shows that just the
// matching sentence is quoted, not the whole block.
const QString passage = glacierText + " Later chapters turn to volcanoes.";

class ReadBeforeStore : public ::testing::Test {
protected:
    // Declared before the store, which opens its file inside: members are destroyed in reverse
    // order, so the store goes before the folder is removed.
    QTemporaryDir folder;
    FixedClock time;
    LibraryStore store{folder.filePath("library.sqlite"), time.clock()};
    // Not const, because a test puts another document here; `find` reads the member at each call,
    // so later searches run from the new one.
    Document open = document("Open", {paragraph("b1", glacierText)});

    ReadBeforeStore() { store.save({open, 0, {}, {}}); }

    Document saved(Document made) {
        store.save({made, 0, {}, {}});
        return made;
    }
    Document savedText(const QString& title, const QString& text) {
        return saved(document(title, {paragraph("b1", text)}));
    }
    // Gives the block's range as counted by `ReadBefore::blockTokens` over the whole document.
    // `block` starts at 0 and is not checked against the number of blocks.
    TokenRange tokensOf(const Document& document, int block) {
        const auto [lower, upper] = ReadBefore::blockTokens(document)[std::size_t(block)];
        return TokenRange{lower, upper};
    }
    void markRead(const Document& document, int block, Date at) {
        const TokenRange range = tokensOf(document, block);
        store.markRead(document.id, range, {range}, at);
    }
    // Records progress over the block's whole range but never calls `store.markRead`, which is
    // what keeps the block from counting as read.
    void markSkimmed(const Document& document, int block, Date at) {
        const TokenRange range = tokensOf(document, block);
        store.record(document.id, ReadProgress{range, 1, 100, true, at}, {range});
    }
    void run(std::string_view sql, const std::vector<Value>& values = {}) {
        store.withDatabase(
            [&](LibraryDatabase& database) { database.connection().run(sql, values); });
    }
    std::vector<ReadBefore> find(const std::vector<ReadBefore::Sentence>& sentences) {
        return store.readBefore(sentences, open, utc);
    }
    std::vector<QString> titles(const std::vector<ReadBefore>& matches) {
        std::vector<QString> found;
        for (const ReadBefore& match : matches)
            found.push_back(match.title);
        return found;
    }
};

} // namespace

TEST_F(ReadBeforeStore, ABlockReadMatchesWithItsDateAndASkimmedOneNever) {
    const Document geology =
        saved(document("Geology", {paragraph("b1", passage), paragraph("b2", passage)}));
    markSkimmed(geology, 0, Date{50});
    markRead(geology, 1, Date{60});
    markRead(open, 0, Date{70}); // the open document's own passage never counts

    const auto matches =
        find({{3, glacierText},
              {4, "Glaciers carve valleys."}, // three terms: never searched
              // Quoted words and a named date restrict nothing: the passage is from 2001.
              {5, "In March 2019 \u201Cglaciers carve deep valleys\u201D while meltwater rivers "
                  "deposit sediment."}});
    // The sentence number is the caller's own, 3 and not position 0. Block 1 is expected although
    // block 0 has the same text, since block 0 was only skimmed; strength is 1.0 because all eight
    // words are there.
    const ReadBefore expected{3, geology.id, "Geology", 1, glacierText, Date{60}, 1.0};
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0], expected);
    EXPECT_EQ(matches[1].sentence, 5);
    EXPECT_EQ(matches[1].block, 1);
    EXPECT_EQ(matches[1].quote, glacierText);
    EXPECT_GE(matches[1].strength, ReadBefore::leastShare);

    // Once the first block is read too, the two equal passages are tried in the search's order.
    markRead(geology, 0, Date{80});
    // Both blocks hold the same text, so the test does not assume which ranks first: it runs the
    // same query, with the limit of 12, and takes the first Geology hit as the expected block.
    const auto ranked = store.withDatabase([&](LibraryDatabase& database) {
        return database.passagesAndAbsent(*ReadBefore::query(glacierText, time.now, utc),
                                          PassageSearch::Scope::library, 12);
    });
    std::optional<int> first;
    for (const PassageHit& hit : ranked.hits)
        if (!first && hit.documentID == geology.id) first = hit.block;
    const auto again = find({{3, glacierText}});
    ASSERT_EQ(again.size(), 1u);
    ASSERT_TRUE(first);
    EXPECT_EQ(again[0].block, *first);
    // The date must belong to the block chosen: 80 for block 0, 60 for block 1.
    EXPECT_EQ(again[0].readAt, *first == 0 ? Date{80} : Date{60});
}

TEST_F(ReadBeforeStore, NothingOfWhatTheOpenDocumentRestsOnOrWhatRestsOnIt) {
    const Document cited = savedText("Cited", passage);
    const Document readFrom = savedText("Read from", passage);
    open =
        writtenPage("Open page", {cited.id}, {readFrom.id}, std::nullopt, {paragraph("b1", glacierText)});
    store.save({open, 0, {}, {}});
    const Document fromOpen = saved(
        writtenPage("From the open page", {open.id}, {}, std::nullopt, {paragraph("b1", passage)}));
    // Cites `fromOpen` and not the open page, so it is left out only if the links are followed
    // further than one step.
    const Document fromThat = saved(
        writtenPage("From that page", {fromOpen.id}, {}, std::nullopt, {paragraph("b1", passage)}));
    // With all of them read, an empty result can come only from their ties to the open page.
    for (const Document& each : {cited, readFrom, fromOpen, fromThat, open})
        markRead(each, 0, Date{90});
    EXPECT_TRUE(find({{0, glacierText}}).empty());

    // A written page that rests on none of them is a document like any other.
    const Document elsewhere = saved(writtenPage("Elsewhere", {QUuid::createUuid()}, {},
                                                 std::nullopt, {paragraph("b1", passage)}));
    markRead(elsewhere, 0, Date{95});
    EXPECT_EQ(titles(find({{0, glacierText}})), std::vector<QString>{"Elsewhere"});
}

TEST_F(ReadBeforeStore, MarginNotesNeverMatch) {
    // The document's own text shares no word with the query, so only the note added below could
    // match.
    const Document notes = savedText("Notes", "Volcanoes build islands.");
    markRead(notes, 0, Date{90});
    const QUuid thread = QUuid::createUuid();
    run("INSERT INTO margin_threads (id, document_key, created_at, body) SELECT ?, key, 0, "
        "'{}' FROM documents WHERE id = ?",
        {Value::uuid(thread), Value::uuid(notes.id)});
    // A note that sits on a read block and says the same.
    run("INSERT INTO passages (document_key, block, heading, thread_id) SELECT key, 0, NULL, ? "
        "FROM documents WHERE id = ?",
        {Value::uuid(thread), Value::uuid(notes.id)});
    // `last_insert_rowid()` is the passage row just inserted, which ties the indexed text to it;
    // another insert between the two statements would break that tie.
    run("INSERT INTO passages_fts (rowid, context, text) VALUES (last_insert_rowid(), '', ?)",
        {Value::text(passage)});
    const auto hits = store.withDatabase([&](LibraryDatabase& database) {
        return database.passagesAndAbsent(*ReadBefore::query(glacierText, time.now, utc),
                                          PassageSearch::Scope::library, 12);
    });
    // Shows that the search does return the note; without this, the empty result below could mean
    // that it was never indexed.
    ASSERT_TRUE(std::any_of(hits.hits.begin(), hits.hits.end(),
                            [](const PassageHit& hit) { return hit.isNote(); }));
    EXPECT_TRUE(find({{0, glacierText}}).empty());
}

TEST_F(ReadBeforeStore, OnlyTheFirstTwelveHitsAreLookedAt) {
    // Holds six of the eight words: enough, but ranked below every passage that holds all.
    const Document weaker =
        savedText("Weaker", "Glaciers cut valleys while meltwater rivers deposit sediment.");
    // The only document marked read here. The unread ones cannot match, yet they still take up
    // places among the hits.
    markRead(weaker, 0, Date{90});
    // The two words it lacks are as common in the library as the others, so that all weigh
    // the same and it holds three quarters of the query.
    savedText("Carvings", "Sculptors carve deep reliefs.");
    // With the open document's own passage, eleven passages rank above it.
    for (int index = 0; index < 10; ++index)
        savedText(QString("Unread %1").arg(index), passage);
    // Ten unread passages and the open document's own make eleven, so Weaker is twelfth, the last
    // place looked at. One more unread passage moves it to thirteenth.
    EXPECT_EQ(titles(find({{0, glacierText}})), std::vector<QString>{"Weaker"});
    savedText("Unread 10", passage);
    EXPECT_TRUE(find({{0, glacierText}}).empty());
}

TEST_F(ReadBeforeStore, AFailingStepEndsTheCallWithoutEarlierMatches) {
    const Document geology = savedText("Geology", passage);
    markRead(geology, 0, Date{60});
    const QString other = "Volcanoes erupt molten basalt forming new islands offshore.";
    const Document broken = savedText("Broken", other);
    // Broken is never marked read, so the one match is Geology's.
    ASSERT_EQ(find({{0, glacierText}, {1, other}}).size(), 1u);

    // Spoils only the stored body of Broken, which the second sentence leads to, so the first
    // sentence has already found its match when the call fails.
    run("UPDATE document_bodies SET encoding = 9 WHERE document_key = (SELECT key FROM "
        "documents WHERE id = ?)",
        {Value::uuid(broken.id)});
    EXPECT_THROW(find({{0, glacierText}, {1, other}}), LibraryStoreError);
    // Asked alone, the first sentence still matches: it shares no word with Broken, and the failed
    // call leaves the store usable.
    EXPECT_EQ(find({{0, glacierText}}).size(), 1u);
}
