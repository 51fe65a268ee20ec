/*
 * Checks how the library database stores reading progress, one row per token range and one row of
 * milestones per document. Each test starts from a fresh database with a single document;
 * noteOpened(), record() and markRead() write to it and clearRead() takes progress back. Section
 * rows gather seconds until a section counts as read, and the document's milestones are then
 * derived from them and the list of sections passed with the call. Results are read through
 * sectionReads() and, for the milestones, by a direct query.
 */
#include "Model/DocumentRead.h"
#include "Library/Store/LibraryDatabase.h"
#include "Library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

namespace {

// Members are destroyed in reverse order, so the library closes its database before the temporary
// folder is removed. Keep folder and time declared ahead of library.
class ReadingRecordsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    FixedClock time;
    std::unique_ptr<LibraryDatabase> library;
    QUuid id = QUuid::createUuid();

    void SetUp() override {
        library =
            std::make_unique<LibraryDatabase>(folder.filePath("library.sqlite"), time.clock());
        // The key is fixed at 1 so that the queries below can name the document's rows without
        // looking it up.
        library->connection().run("INSERT INTO documents (key, id, title, source_kind, created_at, "
                                  "word_count, token_count, "
                                  "blocks_hash) VALUES (1, ?, 't', 'file', 0, 0, 0, 'h')",
                                  {Value::uuid(id)});
    }

    DocumentRead documentRead() {
        // A document without a milestone row comes back as an empty DocumentRead. The columns are
        // selected in the order in which the struct is filled, so the two must change together.
        return library->connection()
            .first<DocumentRead>(
                "SELECT imported_at, saved_at, opened_at, skimmed_at, read_at, last_at FROM "
                "read_documents WHERE document_key = 1",
                {},
                [](const SQLiteDatabase::Row& row) {
                    return std::optional(DocumentRead{row.date(0), row.date(1), row.date(2),
                                                      row.date(3), row.date(4), row.date(5)});
                })
            .value_or(DocumentRead{});
    }

    // The default is two sections, so reading the first alone never completes the document.
    void report(TokenRange section, double seconds, double estimated, bool passed, double at,
                std::vector<TokenRange> sections = {{0, 100}, {100, 200}}) {
        library->record(id, ReadProgress{section, seconds, estimated, passed, Date{at}}, sections);
    }
};

} // namespace

TEST_F(ReadingRecordsTest, OpeningKeepsTheFirstDateAndMovesTheLast) {
    library->noteOpened(id, Date{1});
    library->noteOpened(id, Date{2});
    EXPECT_EQ(documentRead().openedAt, Date{1});
    EXPECT_EQ(documentRead().lastAt, Date{2});
    // Opening dates the document only; section rows come from reports and marks.
    EXPECT_TRUE(library->sectionReads(id).empty());
    // The document's row is dated by the last opening too, as its list row shows it.
    const auto lastOpened = library->connection().first<Date>(
        "SELECT last_opened_at FROM documents WHERE key = 1", {},
        [](const SQLiteDatabase::Row& row) { return row.date(0); });
    EXPECT_EQ(lastOpened, Date{2});
}

TEST_F(ReadingRecordsTest, ReportsAccumulateUntilTheShareIsReached) {
    // 10 of 60 seconds is under half, so the section is opened but not yet read.
    report({0, 100}, 10, 60, false, 5);
    auto rows = library->sectionReads(id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (SectionRead{{0, 100}, Date{5}, 10, 60, std::nullopt, std::nullopt, false}));
    EXPECT_EQ(documentRead().openedAt, Date{5});
    EXPECT_FALSE(documentRead().skimmedAt);

    // The seconds add up to 30, half of the first estimate of 60, so the section is read at 9. The
    // later estimate of 80 is not stored; with it 40 seconds would be needed. One read section out
    // of two makes the document skimmed.
    report({0, 100}, 20, 80, false, 9);
    rows = library->sectionReads(id);
    EXPECT_EQ(rows[0], (SectionRead{{0, 100}, Date{5}, 30, 60, std::nullopt, Date{9}, false}));
    EXPECT_EQ(documentRead().skimmedAt, Date{9});
    EXPECT_FALSE(documentRead().readAt); // the second section is not read yet

    // 40 of 60 seconds suffices at once, and with both sections read the document gets its read
    // date from this report.
    report({100, 200}, 40, 60, false, 12);
    EXPECT_EQ(documentRead().readAt, Date{12});
    EXPECT_EQ(documentRead().lastAt, Date{12});
}

TEST_F(ReadingRecordsTest, PassingKeepsTheFirstPassAndExactRangesOnly) {
    report({0, 100}, 1, 60, true, 3);
    report({0, 100}, 1, 60, true, 4);
    // This range overlaps the first but is not equal to it, so it gets a row of its own and does
    // not add to the other.
    report({0, 120}, 0, 0, false, 6);
    auto rows = library->sectionReads(id);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].passedAt, Date{3});
    EXPECT_EQ(rows[1].tokens, (TokenRange{0, 120}));
    EXPECT_EQ(documentRead().skimmedAt, Date{3});
}

TEST_F(ReadingRecordsTest, AZeroEstimateTakesTheNextOne) {
    report({0, 100}, 0, 0, false, 1);
    // A stored estimate of zero counts as missing, so the next report may fill it in; an estimate
    // above zero stays as first stored.
    report({0, 100}, 0, 50, false, 2);
    EXPECT_EQ(library->sectionReads(id)[0].estimatedSeconds, 50);
}

TEST_F(ReadingRecordsTest, MarkingOneSectionOrTheWholeDocument) {
    report({0, 100}, 40, 60, false, 2); // read at 2
    // Marking sets the flag but keeps the earlier read date of 2. The other section is still
    // unread, so the document is too.
    library->markRead(id, TokenRange{0, 100}, {{0, 100}, {100, 200}}, Date{7});
    auto rows = library->sectionReads(id);
    EXPECT_TRUE(rows[0].marked);
    EXPECT_EQ(rows[0].readAt, Date{2});
    EXPECT_FALSE(documentRead().readAt);

    // Without a range the mark covers the whole list: the second section, which had no row, gets
    // one that is read at 8.
    library->markRead(id, std::nullopt, {{0, 100}, {100, 200}}, Date{8});
    rows = library->sectionReads(id);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].readAt, Date{8});
    EXPECT_EQ(documentRead().readAt, Date{8});
}

TEST_F(ReadingRecordsTest, MarkingWithoutSectionsStillReadsTheDocument) {
    // With no sections to derive a date from, the document's read date must come from the mark
    // itself.
    library->markRead(id, std::nullopt, {}, Date{4});
    EXPECT_TRUE(library->sectionReads(id).empty());
    EXPECT_EQ(documentRead().readAt, Date{4});
}

TEST_F(ReadingRecordsTest, ClearingFallsBackToImported) {
    // The import date is the one milestone that clearing keeps, so it is put in first and the
    // report then adds its dates to it.
    library->connection().run(
        "INSERT INTO read_documents (document_key, imported_at) VALUES (1, 0.5)");
    report({0, 100}, 40, 60, true, 2);
    library->clearRead(id);
    EXPECT_TRUE(library->sectionReads(id).empty());
    EXPECT_EQ(documentRead().state(), ReadState::imported);
    EXPECT_FALSE(documentRead().lastAt);
}

TEST_F(ReadingRecordsTest, UnknownDocumentsChangeNothing) {
    // No document has this id, so each of the four calls has to find no target and return quietly.
    QUuid stranger = QUuid::createUuid();
    library->noteOpened(stranger, Date{1});
    library->record(stranger, ReadProgress{{0, 10}, 5, 5, true, Date{1}}, {{0, 10}});
    library->markRead(stranger, std::nullopt, {{0, 10}}, Date{1});
    library->clearRead(stranger);
    EXPECT_TRUE(library->sectionReads(stranger).empty());
    // sectionReads() could be empty merely because the id is unknown, so the tables are counted to
    // show that no stray row was written.
    EXPECT_EQ(scalar(library->connection(), "SELECT count(*) FROM read_sections"), 0);
    EXPECT_EQ(scalar(library->connection(), "SELECT count(*) FROM read_documents"), 0);
}

TEST_F(ReadingRecordsTest, RowsWithAnInvertedRangeAreSkipped) {
    library->connection().run(
        "INSERT INTO read_sections (document_key, first_token, end_token, opened_at) "
        "VALUES (1, 50, 40, 0), (1, 0, 10, 3)");
    // The range from 50 to 40 ends before it starts. It is dropped alone, and the valid row
    // inserted with it is still returned.
    auto rows = library->sectionReads(id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tokens, (TokenRange{0, 10}));
}
