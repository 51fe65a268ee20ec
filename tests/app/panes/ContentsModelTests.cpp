// The chapter list's model: its tree of parts, chapters and sections, what each row says,
// and the rows it tells of when the reader's place or the open chapter moves.
#include "../reader/ReaderTestSupport.h"
#include "BookSample.h"
#include "panes/ContentsModel.h"
#include "reader/ReaderSession.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <set>

namespace lumera::testing {
namespace {

using ContentsKind = ContentsModel::Kind;

// Each test builds its own session over an in-memory book and puts a model on top of it. The model
// is given references into the session, so the session is declared first and outlives it.
class ContentsModelTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeReaderClock> clock = std::make_shared<FakeReaderClock>();

    // Opens a session straight from a library entry, with no store behind it. The position is the
    // place where the reader left off, and the default of 0 stands for a book not yet begun.
    std::unique_ptr<ReaderSession> reading(const Document& document, int position = 0) {
        LibraryEntry entry{document, position, std::nullopt, std::nullopt};
        auto session = std::make_unique<ReaderSession>(entry, 238, clock);
        return session;
    }

    // The rows a run of dataChanged signals named, by chapter and section.
    static std::set<std::pair<int, int>> named(const ContentsModel& model, const QSignalSpy& spy) {
        // A set, so a row told of twice counts once and the order of the signals does not matter.
        // The tests compare which rows were named, not how often.
        std::set<std::pair<int, int>> rows;
        for (const auto& signal : spy) {
            const auto top = signal[0].value<QModelIndex>();
            const auto bottom = signal[1].value<QModelIndex>();
            EXPECT_EQ(top, bottom) << "one row at a time, so each row's height is taken again";
            // A chapter's own row has no section and comes out as -1, so {0, -1} is the first
            // chapter itself and {0, 0} its first section.
            rows.insert({model.chapterOf(top), model.sectionOf(top)});
        }
        return rows;
    }
};

TEST_F(ContentsModelTest, PartsHoldTheirChaptersAndNumberedChaptersTheirSections) {
    // Twelve chapters of three sections make twelve top rows without parts. With parts there are
    // two top rows, and the first holds chapters 1 to 6, because the second part starts at 12 / 2
    // + 1 = 7.
    const struct {
        bool parts;
        int top;          // rows at the top
        int firstHolds;   // rows under the first top row
        ContentsKind firstKind;
    } cases[] = {
        {false, 12, 3, ContentsKind::chapter},
        {true, 2, 6, ContentsKind::part},
    };
    for (const auto& c : cases) {
        auto session = reading(book(12, 3, 520, c.parts));
        ContentsModel model(*session, *session->outline(), std::nullopt);
        // The tester checks the model's structure now and again on its signals. In Warning mode it
        // logs what it finds instead of failing the test, so the expectations below carry the
        // result.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        ASSERT_EQ(model.rowCount(), c.top) << c.parts;
        const QModelIndex first = model.index(0, 0);
        EXPECT_EQ(model.kind(first), c.firstKind);
        EXPECT_EQ(model.rowCount(first), c.firstHolds);
        EXPECT_FALSE(model.parent(first).isValid());
        // The row just past the last one and a second column both have to give an invalid index,
        // since views and the tester ask for such places.
        EXPECT_FALSE(model.index(c.top, 0).isValid());
        EXPECT_FALSE(model.index(0, 1).isValid());

        // Every chapter and section is found by its place and leads back to its holder.
        const auto& outline = model.outline();
        for (const auto& chapter : outline.chapters) {
            const QModelIndex row = model.chapterIndex(chapter.index);
            ASSERT_TRUE(row.isValid());
            EXPECT_EQ(model.kind(row), ContentsKind::chapter);
            EXPECT_EQ(model.chapterOf(row), chapter.index);
            // Without parts a chapter is a top row and has no parent. With parts its parent has to
            // be valid and be a part.
            EXPECT_EQ(model.parent(row).isValid(), c.parts);
            if (c.parts) {
                EXPECT_EQ(model.kind(model.parent(row)), ContentsKind::part);
            }
            // Asserted before the last section is looked up, since the index below is worked out
            // from this same count.
            ASSERT_EQ(model.rowCount(row), int(chapter.sections.size()));
            const QModelIndex last = model.sectionIndex(chapter.index, int(chapter.sections.size()) - 1);
            EXPECT_EQ(model.parent(last), row);
            EXPECT_EQ(last.data().toString(), chapter.sections.back().title);
        }
        EXPECT_FALSE(model.chapterIndex(-1).isValid());
        EXPECT_FALSE(model.chapterIndex(int(outline.chapters.size())).isValid());
        // With three sections the last index is 2, so 3 is the first one out of range.
        EXPECT_FALSE(model.sectionIndex(0, 3).isValid());
    }
}

TEST_F(ContentsModelTest, RowsSayWhatTheListShowedAndWhatAccessibilityReads) {
    // This session serves only to read the outline, from which a place inside a section can be
    // worked out. The second book has the same text, so the token position means the same place
    // there.
    auto probe = reading(book(12, 3, 520, true));
    const auto& third = probe->outline()->chapters[2];
    // Forty tokens past the start of the middle section of the third chapter: far enough in for
    // the chapter to be partly read, with one section behind the reader and one ahead.
    const int inside = third.sections[1].tokens.lower + 40;
    auto session = reading(book(12, 3, 520, true), inside);
    // The open chapter is index 2, the same one the reader is in, so a single row can be checked
    // for being both open and current.
    ContentsModel model(*session, *session->outline(), 2);
    const auto& outline = model.outline();

    const QModelIndex part = model.index(0, 0);
    EXPECT_EQ(part.data().toString(), outline.parts[0].label);
    EXPECT_EQ(part.data(Qt::AccessibleTextRole).toString(),
              outline.parts[0].label + ", " + outline.parts[0].title);
    EXPECT_EQ(model.flags(part), Qt::NoItemFlags) << "a heading takes no click";

    // The reader is in chapter index 2, so index 0 lies wholly behind and index 5 wholly ahead.
    // Numbers shown to the reader count from one, which makes index 5 chapter 6.
    const QModelIndex read = model.chapterIndex(0);
    const QModelIndex half = model.chapterIndex(2);
    const QModelIndex unread = model.chapterIndex(5);
    EXPECT_TRUE(read.data(ContentsModel::ReadRole).toBool());
    EXPECT_TRUE(read.data(Qt::AccessibleTextRole).toString().endsWith(", read"));
    EXPECT_TRUE(read.data(Qt::AccessibleTextRole).toString().startsWith("Chapter 1, "));
    EXPECT_EQ(read.data(Qt::AccessibleDescriptionRole).toString(), "Shows its sections");
    EXPECT_EQ(half.data(Qt::AccessibleDescriptionRole).toString(), "Hides its sections");
    EXPECT_TRUE(half.data(ContentsModel::CurrentRole).toBool());
    EXPECT_TRUE(half.data(ContentsModel::OpenRole).toBool());
    const double progress = half.data(ContentsModel::ProgressRole).toDouble();
    EXPECT_GT(progress, 0);
    EXPECT_LT(progress, 1);
    EXPECT_EQ(unread.data(ContentsModel::ProgressRole).toDouble(), 0);
    EXPECT_EQ(unread.data(ContentsModel::NumberRole).toInt(), 6);

    // In the open chapter: the section read, the one being read with its time left and
    // the chip, and the one after.
    const QModelIndex before = model.sectionIndex(2, 0);
    const QModelIndex now = model.sectionIndex(2, 1);
    const QModelIndex after = model.sectionIndex(2, 2);
    EXPECT_TRUE(before.data(Qt::AccessibleTextRole).toString().startsWith("Read, "));
    EXPECT_TRUE(now.data(ContentsModel::CurrentRole).toBool());
    EXPECT_TRUE(now.data(ContentsModel::MinutesRole).toString().endsWith(" left"));
    EXPECT_FALSE(now.data(Qt::AccessibleTextRole).toString().contains("left"))
        << "accessibility reads the section's whole time";
    EXPECT_EQ(now.data(ContentsModel::ActionRole).toString(), "Resume");
    EXPECT_FALSE(after.data(ContentsModel::ActionRole).isValid());
    EXPECT_EQ(after.data(Qt::AccessibleDescriptionRole).toString(), "Starts reading here");
    EXPECT_EQ(after.data(ContentsModel::GapBelowRole).toDouble(), 8) << "room after the open chapter";
    // Section 2 is the last of its chapter here as well, but chapter 3 is not open, so the extra
    // room below it is not given.
    EXPECT_EQ(model.sectionIndex(3, 2).data(ContentsModel::GapBelowRole).toDouble(), 0);

    // Before the reader has begun, the first section begins.
    auto fresh = reading(book(12, 3, 520));
    ContentsModel begun(*fresh, *fresh->outline(), 0);
    EXPECT_EQ(begun.sectionIndex(0, 0).data(ContentsModel::ActionRole).toString(), "Begin");
    EXPECT_FALSE(begun.chapterIndex(0).data(ContentsModel::CurrentRole).toBool())
        << "no chapter is current before the first word";
}

TEST_F(ContentsModelTest, AMoveOfThePlaceChangesOnlyTheRowsItTouches) {
    auto session = reading(book(12, 3, 520));
    ContentsModel model(*session, *session->outline(), 0);
    // The spies are attached once the model is built, so they record only what the moves below
    // cause.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // Into the second section of the first chapter: the first section is read, the second
    // is current, and the chapter is under way.
    const auto& first = model.outline().chapters[0];
    session->go(first.sections[1].tokens.lower + 5);
    // The signals are read straight after the move with no event loop run between, so the model
    // has to tell of its changes within the call to go.
    EXPECT_EQ(named(model, changed),
              (std::set<std::pair<int, int>>{{0, -1}, {0, 0}, {0, 1}}));
    EXPECT_TRUE(model.sectionIndex(0, 1).data(ContentsModel::CurrentRole).toBool());
    EXPECT_FALSE(model.sectionIndex(0, 0).data(ContentsModel::CurrentRole).toBool());
    EXPECT_TRUE(model.sectionIndex(0, 0).data(ContentsModel::ReadRole).toBool());

    // A step within the section changes at most its time left and the chapter's bar.
    changed.clear();
    session->go(first.sections[1].tokens.lower + 6);
    // The set may also be empty: one token may leave the shown minutes as they were. The loop only
    // forbids rows other than the section being read and its chapter.
    for (const auto& row : named(model, changed))
        EXPECT_TRUE(row == std::make_pair(0, 1) || row == std::make_pair(0, -1)) << row.second;

    // Nothing moves: nothing is told.
    changed.clear();
    model.refresh();
    EXPECT_TRUE(changed.isEmpty());
    // These two spies are not cleared along the way, so they cover both moves and the refresh. A
    // reset or an insertion would mean that the tree was rebuilt for a mere change of place.
    EXPECT_TRUE(reset.isEmpty());
    EXPECT_TRUE(inserted.isEmpty());
}

TEST_F(ContentsModelTest, OpeningAnotherChapterTellsOfBothChaptersAndTheirLastSections) {
    auto session = reading(book(12, 3, 520));
    ContentsModel model(*session, *session->outline(), 0);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy opened(&model, &ContentsModel::openChapterChanged);
    model.setOpenChapter(4);
    // The last sections are named along with the chapters because the gap below a last section
    // depends on whether its chapter is open. Index 2 is the last of three.
    EXPECT_EQ(named(model, changed),
              (std::set<std::pair<int, int>>{{0, -1}, {0, 2}, {4, -1}, {4, 2}}));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(model.openChapter(), 4);
    EXPECT_FALSE(model.chapterIndex(0).data(ContentsModel::OpenRole).toBool());
    EXPECT_TRUE(model.chapterIndex(4).data(ContentsModel::OpenRole).toBool());

    changed.clear();
    // Opening the chapter that is already open has to be silent. The first call made one
    // openChapterChanged and closing makes the second, so a count of 2 leaves none for this line.
    model.setOpenChapter(4);
    // An empty value closes the open chapter with no other taking its place, so only chapter 4 and
    // its last section change.
    model.setOpenChapter(std::nullopt);
    EXPECT_EQ(named(model, changed), (std::set<std::pair<int, int>>{{4, -1}, {4, 2}}));
    EXPECT_EQ(opened.size(), 2);
}

} // namespace
} // namespace lumera::testing
