// The highlights page on a real library: its rows and their words, opening, the forget
// question that moves from row to row, and forgetting in the library and its dated copies.

#include "DetailLibrary.h"
#include "Library/Store/SQLiteDatabase.h"
#include "detail/HighlightsPage.h"
#include "detail/HighlightsPageDelegate.h"
#include "detail/HighlightsPageModel.h"
#include "style/FloatingStrip.h"

#include <QApplication>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera::test {
namespace {

// 6 May 2024, 12:53 UTC, far enough from midnight that the small offsets added in these tests stay
// on the same day.
constexpr double may2024 = 1'715'000'000;
const Calendar rowsCalendar{"UTC", "en_US"};

struct Page : ::testing::Test {
    // Declared first because the two documents below are added through it. They arrive after the
    // library's own first reload, so its lists lack them until a test reloads.
    DetailLibrary library;
    QUuid notes = library.addDocument("Notes");
    QUuid essay = library.addDocument("Essay");

    // Shows the page and lets pending events run, so that rows have their places before a test
    // asks for rectangles or clicks. The page refers to the fixture's library, which outlives it.
    std::unique_ptr<HighlightsPage> show() {
        auto page = std::make_unique<HighlightsPage>(library);
        page->resize(720, 900);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
    // The rectangle is in viewport coordinates and true only for the present layout. Ask again
    // after anything that makes a row grow or go away.
    QRect rowRect(HighlightsPage& page, const QUuid& id) {
        return page.list()->visualRect(page.model().indexOf(id));
    }
    // Skips hidden questions, so a widget that is kept but not shown does not count as being
    // asked. Gives null when none is visible.
    QWidget* question(HighlightsPage& page) {
        for (auto* widget : page.findChildren<QWidget*>(QStringLiteral("ForgetQuestion")))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    ReaderButton* button(QWidget* question, const QString& title) {
        for (auto* found : question->findChildren<ReaderButton*>())
            if (found->title() == title) return found;
        return nullptr;
    }
};

TEST_F(Page, ListsEveryHighlightNewestFirstAfterItsHead) {
    const Highlight older = library.addHighlight(notes, "Notes", "first words", may2024);
    const Highlight newer = library.addHighlight(essay, "Essay", "later words", may2024 + 3600);
    // The page reads the library's copied list, so highlights added to the store have to be
    // reloaded before it is built.
    library.reload();
    auto page = show();
    HighlightsModel& rows = page->model();
    // Row 0 is the head, so two highlights make three rows and the newest stands at row 1.
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_TRUE(rows.index(0).data(HighlightsModel::HeadRole).toBool());
    EXPECT_EQ(rows.index(0).data().toString(), "Highlights, 2 highlights");
    EXPECT_EQ(rows.highlight(rows.index(1))->id, newer.id);
    EXPECT_EQ(rows.highlight(rows.index(2))->id, older.id);
    EXPECT_EQ(HighlightsModel::countLabel(1), "1 highlight");
}

TEST_F(Page, WithNoHighlightsTheHeadSaysSoAndTheListIsOnlyTheHead) {
    auto page = show();
    EXPECT_EQ(page->model().rowCount(), 1);
    EXPECT_EQ(page->model().index(0).data().toString(), "Highlights. No highlights yet");
}

TEST(HighlightRows, ANoteHidesTheSentenceAndASentenceThatSaysNoMoreIsHidden) {
    Highlight plain;
    plain.text = "the cat";
    // Differs from the text only in case and spacing, so showing it would add nothing.
    plain.sentence = "  The  Cat ";
    EXPECT_FALSE(HighlightsModel::shownSentence(plain));
    plain.sentence = "The cat sat on the mat.";
    EXPECT_EQ(HighlightsModel::shownSentence(plain), "The cat sat on the mat.");
    // The sentence is still set and still says more than the text; the note alone hides it.
    plain.why = "Because";
    EXPECT_FALSE(HighlightsModel::shownSentence(plain));
}

TEST(HighlightRows, TheOriginLineEndsWithTheDateOrTheSitesHostAndShowsOtherYears) {
    Highlight kept;
    kept.documentTitle = "Notes";
    kept.kind = Highlight::Kind::selection;
    kept.highlightedAt = Date::fromUnixSeconds(may2024);
    // Thirty days on is still 2024, so the year is left out. The other date, 365 days on, is 6 May
    // 2025, and from there the year is written.
    const Date sameYear = Date::fromUnixSeconds(may2024 + 30 * 86400);
    const Date nextYear = Date::fromUnixSeconds(may2024 + 365 * 86400);
    EXPECT_EQ(HighlightsModel::originLine(kept, sameYear, rowsCalendar), "Notes · Selection · May 6");
    // A file address has no host to name, so the line ends with the date as before.
    kept.sourceURL = QUrl("file:///tmp/a.md");
    EXPECT_EQ(HighlightsModel::originLine(kept, sameYear, rowsCalendar), "Notes · Selection · May 6");
    kept.sourceURL = QUrl("https://news.example.org/a");
    EXPECT_EQ(HighlightsModel::originLine(kept, nextYear, rowsCalendar),
              "Notes · Selection · May 6, 2024 · news.example.org");
    kept.documentInLibrary = false;
    EXPECT_TRUE(HighlightsModel::originLine(kept, sameYear, rowsCalendar).startsWith("Notes · Removed · Selection"));
    EXPECT_EQ(HighlightsModel::hint(kept), "Its document was removed");
}

TEST_F(Page, AClickOnARowOpensItsHighlightButARemovedDocumentsRowOpensNothing) {
    const Highlight kept = library.addHighlight(notes, "Notes", "open me", may2024);
    const Highlight gone = library.addHighlight(essay, "Essay", "stay shut", may2024 - 10);
    // Deleting the document leaves its highlight in the list, so there is still a row to click.
    library.store->deleteDocument(essay);
    library.reload();
    auto page = show();
    const auto click = [&](const QUuid& id) {
        const QRect row = rowRect(*page, id);
        // The column does not start at the row's edge, so its left is added first; the click then
        // lands on the row's words and not in the margin.
        QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, QPoint(row.left() + page->delegate()->column().left() + 20, row.top() + 14));
    };
    click(kept.id);
    // Waits out the double-click interval, otherwise the second click could be taken as the second
    // half of a double click and not as a click of its own.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    click(gone.id);
    ASSERT_EQ(library.opened.size(), 1u);
    EXPECT_EQ(library.opened.front(), kept.id);
}

TEST_F(Page, TheForgetQuestionMovesToTheLastRowAskedAndOnlyThatRowGrows) {
    const Highlight a = library.addHighlight(notes, "Notes", "first", may2024 + 20);
    const Highlight b = library.addHighlight(notes, "Notes", "second", may2024 + 10);
    library.reload();
    auto page = show();
    // Heights from before any question, to tell afterwards which row has grown.
    const int heightA = rowRect(*page, a.id).height();
    const int heightB = rowRect(*page, b.id).height();
    for (const QUuid& id : {a.id, b.id}) {
        // Worked out inside the loop, because asking on the first row makes it taller and pushes
        // the second one down.
        const QRect button = page->delegate()->forgetButton(rowRect(*page, id));
        QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, button.center());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(page->model().forgetting(), b.id);
    // The first row has to shrink back to its old height once the question has moved on.
    EXPECT_EQ(rowRect(*page, a.id).height(), heightA);
    EXPECT_GT(rowRect(*page, b.id).height(), heightB + HighlightsDelegate::confirmSpace);
    QWidget* asked = question(*page);
    ASSERT_TRUE(asked);
    EXPECT_GE(asked->geometry().top(), rowRect(*page, b.id).top());
    EXPECT_TRUE(library.opened.empty()) << "the forget button opens nothing";

    QTest::mouseClick(button(asked, "Cancel"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->model().forgetting());
    EXPECT_EQ(page->model().rowCount(), 3) << "Cancel leaves the list alone";
    EXPECT_TRUE(library.forgotten.empty());
}

TEST_F(Page, ForgetRemovesTheHighlightFromTheLibraryAndItsDatedCopies) {
    const Highlight going = library.addHighlight(notes, "Notes", "forget me", may2024 + 5);
    const Highlight staying = library.addHighlight(essay, "Essay", "keep me", may2024);
    // Copied while both highlights exist, so the dated copy holds the one about to be forgotten
    // and the check at the end has something to prove.
    const LibraryBackup copy = library.store->backUp();
    library.store->deleteDocument(notes);
    library.reload();
    auto page = show();
    // A removed document's highlight can still be forgotten.
    page->askForget(going.id);
    QCoreApplication::processEvents();
    QWidget* asked = question(*page);
    ASSERT_TRUE(asked);
    QTest::mouseClick(button(asked, "Forget"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->model().forgetting());
    // The head and the remaining highlight.
    ASSERT_EQ(page->model().rowCount(), 2);
    EXPECT_EQ(page->model().highlight(page->model().index(1))->id, staying.id);
    EXPECT_FALSE(library.store->highlight(going.id));

    // Opens the copy directly, past the store, to see what is really in its table.
    SQLiteDatabase dated(copy.url);
    const auto left = dated.query<QString>("SELECT id FROM highlights", {},
                                           [](const SQLiteDatabase::Row& row) { return row.text(0); });
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(QUuid::fromString(left.front()), staying.id);
}

TEST_F(Page, NothingOnThePageTakesTheKeyboardFocus) {
    library.addHighlight(notes, "Notes", "words", may2024);
    library.reload();
    auto page = show();
    // Opens the question first, so that its buttons are among the controls checked below.
    page->askForget(page->model().highlights().front().id);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->list()->focusPolicy(), Qt::NoFocus);
    for (auto* control : page->findChildren<ReaderButton*>())
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);
}

TEST_F(Page, TheColumnKeepsToTheMeasureAndToThePaneLessItsPadding) {
    // Set before the page is built, so its first layout already uses it.
    library.measure = 500;
    auto page = show();
    page->resize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->delegate()->column().width(), 500);
    EXPECT_EQ(page->delegate()->column().left(), (page->list()->viewport()->width() - 500) / 2);
    page->resize(400, 600);
    QCoreApplication::processEvents();
    // A measure of 500 no longer fits, so the width comes from the pane. It is compared with the
    // viewport and not the page's 400, since a scroll bar may take part of that.
    EXPECT_EQ(page->delegate()->column().width(), page->list()->viewport()->width() - 64);
}

} // namespace
} // namespace lumera::test
