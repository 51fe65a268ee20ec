/*
 * Checks how the store saves, files, lists, rewords and removes highlights against a real library
 * database. Tests build a Highlight with made or words, pass it to the store, and compare later
 * reads with the highlight the store returned, since saving may normalise or fill in fields. Where
 * a call should write nothing, the connection's change counter is read before and after it. Rows
 * the store would not write itself are put in with plain SQL.
 */
#include "Library/ProjectStoreSupport.h"

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

class HighlightStoreTests : public ProjectStoreTest {
protected:
    // Gives the least a highlight needs, with a new id on each call, so two highlights with equal
    // text are still separate rows unless the store matches them by place.
    Highlight made(const QString& text, std::optional<QUuid> document = std::nullopt) {
        Highlight highlight;
        highlight.id = QUuid::createUuid();
        highlight.kind = Highlight::Kind::selection;
        highlight.text = text;
        highlight.documentID = document;
        highlight.documentTitle = "Doc";
        highlight.highlightedAt = time.now;
        return highlight;
    }
    Highlight words(const QUuid& document, int first, int last) {
        Highlight highlight = made("w", document);
        highlight.words = WordRange{first, last, "w", std::nullopt, std::nullopt};
        return highlight;
    }
    // SQLite counts the rows inserted, updated or deleted since the connection was opened, so the
    // figure must come from the store's own connection. An UPDATE that sets equal values still
    // counts, which makes an unchanged figure proof that no row was written.
    std::int64_t changes() {
        return store->withDatabase([](LibraryDatabase& database) {
            return std::int64_t(sqlite3_total_changes64(database.connection().handle()));
        });
    }
};

TEST_F(HighlightStoreTests, TheSamePlaceIsAnsweredWithTheStoredHighlight) {
    QUuid document = saved("Doc");
    Highlight first = store->highlight(words(document, 10, 12)).highlight;
    std::int64_t before = changes();
    // Words 10 to 12 and 12 to 14 meet only at word 12, and that is enough to count as the same
    // place. The stored highlight comes back with its own range, neither widened nor replaced.
    HighlightOutcome again = store->highlight(words(document, 12, 14));
    EXPECT_EQ(again, HighlightOutcome::already(first));
    EXPECT_EQ(changes(), before);
    store->removeHighlight(first.id);
    // With the first highlight gone, the range that was just refused is free and is added.
    EXPECT_EQ(store->highlight(words(document, 12, 14)).kind, HighlightOutcome::Kind::added);
    // Without a document nothing is ever the same place.
    store->highlight(made("same"));
    EXPECT_EQ(store->highlight(made("same")).kind, HighlightOutcome::Kind::added);
    EXPECT_EQ(store->highlights().size(), 3u);
}

TEST_F(HighlightStoreTests, AHighlightIsFiledInItsDocumentsProjectFirst) {
    Project p = project("P");
    Project q = project("Q");
    QUuid filed = saved("Filed", p.id);
    Highlight named = made("a", filed);
    // The highlight names Q while its document is filed in P; the document's project wins.
    named.projectID = q.id;
    HighlightOutcome outcome = store->highlight(named);
    EXPECT_EQ(outcome.highlight.projectID, p.id);
    EXPECT_TRUE(outcome.highlight.documentInLibrary);
    EXPECT_EQ(filingOf(outcome.highlight), filingOf(p));

    // A document outside the library: the named project when it exists, else the oldest.
    Highlight outside = made("b", QUuid::createUuid());
    outside.projectID = q.id;
    HighlightOutcome kept = store->highlight(outside);
    EXPECT_FALSE(kept.highlight.documentInLibrary);
    EXPECT_EQ(kept.highlight.projectID, q.id);
    EXPECT_EQ(count("SELECT count(*) FROM highlights WHERE document_key IS NULL"), 1);
    // The earlier outside highlight is already stored, so this one needs its own id. Its project
    // does not exist, and the choice falls to P, which was made before Q.
    outside.id = QUuid::createUuid();
    outside.text = "c";
    outside.projectID = QUuid::createUuid();
    EXPECT_EQ(store->highlight(outside).highlight.projectID, p.id);
}

TEST_F(HighlightStoreTests, WithNoProjectSavingMakesReading) {
    Highlight loose = made("loose");
    HighlightOutcome outcome = store->highlight(loose);
    std::vector<Project> projects = store->projects();
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].name, "Reading");
    EXPECT_EQ(projects[0].dot, 0);
    EXPECT_EQ(outcome.highlight.projectID, projects[0].id);
}

TEST_F(HighlightStoreTests, EveryFieldReadsBackAsStored) {
    QUuid document = saved("Doc");
    Highlight full = made("  Some words ", document);
    full.kind = Highlight::Kind::sentence;
    full.original = "Some werds";
    full.sentence = "Some words here.";
    full.sentenceID = "s3";
    full.block = 4;
    full.words = WordRange{3, 4, "Some words", 1, WordRange::Place{"b4", 0, "b4", 1}};
    full.claimID = "c1";
    full.sources = {SourceRef::inPassage({"doc.md", document, "Doc", "b4"}, "Some words",
                                         SourceRef::Check::passed(SourceRef::QuoteKind::doc))};
    full.sourceApp = "Browser";
    full.sourceURL = QUrl("https://example.org/a%20b?q=1");
    full.rewordedAt = Date{12.5};
    full.folderPath = "/home/r/notes";
    full.why = "  because\nit matters ";
    HighlightOutcome outcome = store->highlight(full);
    // The ends are trimmed and the line break becomes a single space. For this reason the reads
    // below are compared with the outcome and not with the highlight passed in.
    EXPECT_EQ(outcome.highlight.why, "because it matters");
    EXPECT_EQ(store->highlight(full.id), outcome.highlight);
    EXPECT_EQ(store->highlights(document), std::vector<Highlight>{outcome.highlight});

    Highlight bare = made("bare");
    bare.why = "   ";
    store->highlight(bare);
    // Nothing to keep is stored as NULL, not as an empty list or blank text: no sources, no word
    // range, and a why note of spaces only.
    EXPECT_EQ(count("SELECT sources IS NULL AND words IS NULL AND why IS NULL FROM highlights "
                    "WHERE id = ?",
                    {Value::uuid(bare.id)}),
              1);
    EXPECT_TRUE(store->highlight(bare.id)->sources.empty());
}

TEST_F(HighlightStoreTests, HighlightsOutliveTheirDocument) {
    QUuid document = saved("Doc");
    Highlight kept = store->highlight(made("kept", document)).highlight;
    store->deleteDocument(document);
    // The highlight is still found by the document's id after the document is deleted; only
    // documentInLibrary changes. Removing it takes the separate call below.
    std::vector<Highlight> left = store->highlights(document);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0].documentInLibrary);
    EXPECT_EQ(left[0].id, kept.id);
    store->forgetHighlights(document);
    EXPECT_TRUE(store->highlights(document).empty());
}

TEST_F(HighlightStoreTests, NewestFirstThenByIdAndUnreadableRowsLeftOut) {
    Highlight older = made("older");
    older.highlightedAt = Date{1};
    store->highlight(older);
    std::vector<QUuid> same;
    for (int i = 0; i < 3; ++i) {
        Highlight each = made("same time " + QString::number(i));
        each.highlightedAt = Date{5};
        store->highlight(each);
        same.push_back(each.id);
    }
    // Equal dates are ordered by the id's text, so the expected order is sorted on that text and
    // not with QUuid's own comparison, which need not agree.
    std::sort(same.begin(), same.end(),
              [](const QUuid& a, const QUuid& b) { return text(a) < text(b); });
    // One row has an unknown kind and the other an id that is no UUID. Their date, 9, is later
    // than all dates expected in the list, so they would come first if they were not skipped.
    run("INSERT INTO highlights (id, kind, text, document_title, highlighted_at) "
        "VALUES (?, 'bogus', 't', 'd', 9), ('not-an-id', 'sentence', 't', 'd', 9)",
        {Value::uuid(QUuid::createUuid())});
    Highlight badJson = made("bad json");
    badJson.highlightedAt = Date{0};
    store->highlight(badJson);
    // Both columns now hold bytes that do not parse as JSON. Unlike a bad kind or id, this costs
    // only the two fields: the highlight is still listed, last because of its date of 0.
    run("UPDATE highlights SET sources = x'7b7b', words = x'5b' WHERE id = ?",
        {Value::uuid(badJson.id)});

    std::vector<QUuid> order;
    for (const Highlight& each : store->highlights())
        order.push_back(each.id);
    EXPECT_EQ(order, (std::vector<QUuid>{same[0], same[1], same[2], older.id, badJson.id}));
    EXPECT_TRUE(store->highlight(badJson.id)->sources.empty());
    EXPECT_EQ(store->highlight(badJson.id)->words, std::nullopt);
}

TEST_F(HighlightStoreTests, RewordingKeepsTheFirstWordingAndWritesOnlyAChange) {
    Highlight stored = store->highlight(made("A")).highlight;
    std::int64_t before = changes();
    // Blank text is no new wording, and \" A \" equals the stored \"A\" once trimmed, so neither
    // call writes or sets rewordedAt.
    EXPECT_EQ(store->reword(stored.id, " \n ", Date{3}), stored);
    EXPECT_EQ(store->reword(stored.id, " A ", Date{3}), stored);
    EXPECT_EQ(changes(), before);

    auto b = store->reword(stored.id, " B ", Date{4});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text, "B");
    EXPECT_EQ(b->original, "A");
    EXPECT_EQ(b->rewordedAt, Date{4});
    auto c = store->reword(stored.id, "C", Date{5});
    // The second rewording replaces \"B\" but must not record it as the original, which stays the
    // wording first saved.
    EXPECT_EQ(c->original, "A");
    EXPECT_EQ(store->highlight(stored.id), c);
    EXPECT_EQ(store->reword(QUuid::createUuid(), "D", Date{6}), std::nullopt);
}

TEST_F(HighlightStoreTests, TheWhyNoteIsNormalisedAndAnEqualNoteWritesNothing) {
    Highlight stored = store->highlight(made("A")).highlight;
    auto noted = store->setWhy(stored.id, " a\nreason ");
    ASSERT_TRUE(noted);
    EXPECT_EQ(noted->why, "a reason");
    std::int64_t before = changes();
    // The note is normalised before it is compared, so the trailing line break makes no difference
    // and the row is left alone.
    EXPECT_EQ(store->setWhy(stored.id, "a reason\n"), noted);
    EXPECT_EQ(changes(), before);
    // A blank note clears the stored one to NULL, as the next query confirms.
    EXPECT_EQ(store->setWhy(stored.id, "  ")->why, std::nullopt);
    EXPECT_EQ(count("SELECT why IS NULL FROM highlights WHERE id = ?", {Value::uuid(stored.id)}),
              1);
    EXPECT_EQ(store->setWhy(QUuid::createUuid(), "x"), std::nullopt);
    EXPECT_NO_THROW(store->removeHighlight(QUuid::createUuid()));
    EXPECT_EQ(store->highlights().size(), 1u);
}

TEST_F(HighlightStoreTests, AFailedSaveKeepsNoFallbackProject) {
    // The trigger refuses the highlight itself, after the save has found no project and needs a
    // fallback. A project written outside the highlight's transaction would remain and make the
    // count 1.
    run("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.highlights "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(store->highlight(made("loose")), LibraryStoreError);
    EXPECT_EQ(count("SELECT count(*) FROM projects"), 0);
    EXPECT_TRUE(store->highlights().empty());
}
