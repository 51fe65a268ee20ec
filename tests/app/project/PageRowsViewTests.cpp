// The page's rows, its choice bar and the row menu in process, over a real library.

#include "LibraryPage.h"
#include "project/PageChoiceBar.h"
#include "project/PageRowLabels.h"
#include "project/PageRowMenu.h"
#include "project/PageRowsView.h"
#include "project/ProjectPageView.h"
#include "project/PillMenu.h"
#include "style/Appearance.h"
#include "style/FloatingStrip.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera::test {
namespace {

// A separator has no text, so it is drawn as a dash; comparisons then cover the grouping of the
// entries too.
QStringList titles(const QMenu& menu) {
    QStringList shown;
    for (const QAction* action : menu.actions())
        shown << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return shown;
}

// A project with a folder three levels deep and five documents at the top.
struct Rows : ::testing::Test {
    LibraryPage page;
    QUuid deep, middle, top;
    // In the order of the titles. Row 0 of the page is the Archive folder, so `documents[n]`
    // starts out in row n + 1.
    std::vector<QUuid> documents;
    // Declared last and so destroyed first, while the page it was built on still stands.
    std::unique_ptr<ProjectPageView> view;

    Rows() {
        // Each folder goes inside the one before. Only Archive is a row at the top, which with the
        // five documents makes six rows.
        top = page.addFolder("Archive");
        middle = page.addFolder("Years", top);
        deep = page.addFolder("Old", middle);
        for (const char* title : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
            documents.push_back(page.addDocument(title));
        page.reload();
        view.reset(ProjectPageView::whole(page, page.project, std::nullopt));
        view->resize(900, 700);
        view->show();
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Neither this cast nor the one for the bar is checked at run time; both hold only while the
    // view makes its parts of these types.
    PageRowsView* rowsView() const { return static_cast<PageRowsView*>(view->rowsView()); }
    PageChoiceBar* bar() const { return static_cast<PageChoiceBar*>(view->choiceBar()); }
    PageRowList* list() const { return rowsView()->list(); }
    // In the viewport's coordinates, which is why `click` sends its events to the viewport and not
    // to the list.
    QPoint centre(int row) const { return list()->visualRect(list()->model()->index(row, 0)).center(); }
    void click(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, mods, centre(row));
    }
    // Turns row numbers into ids by the order the model has now. After a filter or a deletion the
    // same number means another id, and a number past the last row is out of bounds.
    QSet<QUuid> rows(std::initializer_list<int> at) const {
        QSet<QUuid> ids;
        const auto& all = rowsView()->rowsModel().ids();
        for (int each : at) ids.insert(all[std::size_t(each)]);
        return ids;
    }
};

TEST_F(Rows, ThePageTellsWhichRowsItDrawsAndForgetsThemWhenHidden) {
    ASSERT_TRUE(page.shown);
    EXPECT_EQ(page.shown->size(), 6u);
    EXPECT_EQ(page.shown->front(), top);
    // A hidden page reports no list at all, which is different from an empty one.
    view->hide();
    EXPECT_FALSE(page.shown);
    view->show();
    EXPECT_TRUE(page.shown);
}

TEST_F(Rows, ClicksChooseWithControlAndShiftAndTheBarFollows) {
    // The pointer hides the method of the same name from here on, hence `this->`.
    PageChoiceBar* bar = this->bar();
    EXPECT_FALSE(bar->isVisible());
    click(2);
    EXPECT_EQ(page.choice.chosen, rows({2}));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->countText(), "1 selected");
    EXPECT_TRUE(bar->button("Open"));
    EXPECT_EQ(bar->button("Mark as read")->title(), "Mark as read");
    click(4, Qt::ControlModifier);
    EXPECT_EQ(page.choice.chosen, rows({2, 4}));
    // The range runs from the anchor, row 4, back to row 1 and replaces the set {2, 4}, taking in
    // row 3 as well. The anchor stays where the Control click put it.
    click(1, Qt::ShiftModifier);
    EXPECT_EQ(page.choice.chosen, rows({1, 2, 3, 4}));
    EXPECT_EQ(page.choice.anchor, *rows({4}).begin());
    EXPECT_EQ(bar->countText(), "4 selected");
    // `button` gives null for a button the bar does not offer; "Open" is there for one chosen row
    // and not for four.
    EXPECT_FALSE(bar->button("Open"));
    // Only the folder: nothing to mark.
    click(0);
    EXPECT_FALSE(bar->button("Mark as read"));
    // A press on the page's background is Done.
    click(3);
    // Four pixels in from the lower left corner, clear of the rows.
    QTest::mouseClick(view->widget(), Qt::LeftButton, {}, QPoint(4, view->widget()->height() - 4));
    // The choice is empty at once, while the bar may still be on screen.
    EXPECT_TRUE(page.choice.chosen.isEmpty());
    // The bar fades out.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return !bar->isVisible(); }));
}

TEST_F(Rows, ADoubleClickChoosesThenOpens) {
    // As a window system gives it: a click, then a press read as the double click.
    click(0);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, centre(0));
    EXPECT_EQ(page.choice.chosen, rows({0}));
    // The whole log is compared, so the row opened exactly once.
    EXPECT_EQ(page.calls, QStringList{"open " + top.toString()});
}

TEST_F(Rows, DeleteAsksInTheBarAndDeletesFromTheLastRowUp) {
    click(0);
    click(1, Qt::ShiftModifier);
    // Rows 0, 1 and 3 are now chosen: Archive, Alpha and Charlie.
    click(3, Qt::ControlModifier);
    PageChoiceBar* bar = this->bar();
    // The signal is sent directly, so the test does not depend on where the button stands in the
    // bar.
    emit bar->button("Delete")->clicked();
    EXPECT_TRUE(bar->asking());
    EXPECT_TRUE(page.questionShown);
    EXPECT_EQ(bar->question(), "Delete 3 items? What the folders hold moves up a level.");
    EXPECT_TRUE(page.deleted.empty());
    emit bar->button("Keep")->clicked();
    EXPECT_FALSE(bar->asking());
    EXPECT_FALSE(page.questionShown);
    EXPECT_EQ(page.choice.chosen.size(), 3);
    // Choosing another row withdraws the question.
    emit bar->button("Delete")->clicked();
    // Control on row 4 adds it and withdraws the question; the second Control click takes it out,
    // leaving the same three rows.
    click(4, Qt::ControlModifier);
    EXPECT_FALSE(bar->asking());
    click(4, Qt::ControlModifier);
    emit bar->button("Delete")->clicked();
    emit bar->button("Delete")->clicked(); // the question's own Delete
    // From row 3 to row 1 to row 0, the reverse of their order on the page.
    EXPECT_EQ(page.deleted, (std::vector<QUuid>{documents[2], documents[0], top}));
    EXPECT_TRUE(page.choice.isEmpty());
    // The archive's folder moved up to the top, the chosen documents are gone.
    EXPECT_EQ(page.projectList.front().folders.size(), 2u);
    // Years, Bravo, Delta and Echo.
    EXPECT_EQ(rowsView()->rowsModel().rowCount(), 4);
}

TEST_F(Rows, AQuestionOffScreenDeletesNothing) {
    click(1);
    emit bar()->button("Delete")->clicked();
    // The question's own button, fetched while the question is up, so that its signal can still be
    // sent after the view is hidden.
    ReaderButton* confirm = bar()->button("Delete");
    ASSERT_TRUE(confirm);
    view->hide();
    EXPECT_FALSE(page.questionShown);
    // A click that arrives late. Hiding has withdrawn the question, so it must not delete the row
    // still chosen.
    emit confirm->clicked();
    EXPECT_TRUE(page.deleted.empty());
}

TEST_F(Rows, AScreenReaderMeetsEachRowAsAButtonThatChoosesAndOpens) {
    // The list is the parent and each row is a child, numbered from 0 like the rows.
    QAccessibleInterface* rowsRead = QAccessible::queryAccessibleInterface(list());
    ASSERT_TRUE(rowsRead);
    ASSERT_EQ(rowsRead->childCount(), 6);
    QAccessibleInterface* folder = rowsRead->child(0);
    QAccessibleInterface* bravo = rowsRead->child(2);
    EXPECT_EQ(folder->role(), QAccessible::Button);
    EXPECT_EQ(folder->text(QAccessible::Name), "Folder Archive, 0 documents");
    EXPECT_EQ(bravo->text(QAccessible::Name), "Bravo, Unread");
    EXPECT_EQ(rowsRead->indexOfChild(bravo), 2);
    // The same pointer each time: a screen reader may hold on to it, so a row must not get a new
    // interface at every request.
    EXPECT_EQ(rowsRead->child(2), bravo) << "a row keeps its one interface";
    ASSERT_TRUE(bravo->actionInterface());
    EXPECT_EQ(bravo->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), "Open"}));

    EXPECT_FALSE(bravo->state().selected);
    bravo->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(page.choice.chosen, rows({2}));
    // The interface was fetched before the press, so its state is read from the choice at each
    // question and not stored.
    EXPECT_TRUE(bravo->state().selected);
    folder->actionInterface()->doAction("Open");
    EXPECT_EQ(page.calls.back(), "open " + top.toString());

    // The row follows its document when the list changes, and a row that left it is dead.
    page.setPageFilter("bravo");
    // Bravo moves from child 2 to child 0, and the interface held since before the filter still
    // speaks for Bravo.
    EXPECT_EQ(rowsRead->childCount(), 1);
    EXPECT_EQ(rowsRead->indexOfChild(bravo), 0);
    EXPECT_EQ(bravo->text(QAccessible::Name), "Bravo, Unread");
    page.store->deleteDocument(documents[1]);
    page.reload();
    // The interface can still be called after its row is gone; it only reports itself invalid and
    // ignores actions.
    EXPECT_FALSE(bravo->isValid());
    bravo->actionInterface()->doAction("Open");
    EXPECT_EQ(page.calls.back(), "open " + top.toString()) << "nothing opens for a row gone";
}

TEST_F(Rows, RowMenusOfferWhatTheRowAllows) {
    // Inside Years the only row is Old, on the third level. Its menu has no "New Folder", while
    // Archive's at the top has it as the second entry.
    page.place = middle;
    page.reload();
    // A copy, so the reloads further down do not change what the menu was filled from.
    const ProjectListing listing = *page.listing();
    QMenu menu;
    PageRowMenu{listing.rows.front(), listing, page}.fill(menu);
    EXPECT_EQ(titles(menu), (QStringList{"Open", "Import File…", "Rename", "Move To", "—",
                                         "Delete Folder…"}));
    page.place = std::nullopt;
    page.reload();
    const ProjectListing topListing = *page.listing();
    QMenu folderMenu, documentMenu;
    PageRowMenu{topListing.rows[0], topListing, page}.fill(folderMenu);
    EXPECT_EQ(titles(folderMenu)[1], "New Folder");
    PageRowMenu{topListing.rows[1], topListing, page}.fill(documentMenu);
    EXPECT_EQ(titles(documentMenu), (QStringList{"Open", "Mark as Read", "—", "Move To", "—",
                                                 "Delete…", "Forget Document…"}));

    // Delete… on a row not chosen makes it the only choice, then asks.
    click(2);
    click(3, Qt::ControlModifier);
    // Separators count as actions: Open, Mark as Read, a separator, Move To, a separator, and then
    // "Delete…" at index 5.
    documentMenu.actions()[5]->trigger();
    // Rows 2 and 3 were chosen just before; the menu's own row 1 takes their place.
    EXPECT_EQ(page.choice, PageChoice::only(topListing.rows[1].id()));
    EXPECT_TRUE(page.confirming);
    EXPECT_TRUE(page.deleted.empty());
}

TEST_F(Rows, TheMoveMenuSkipsChosenFoldersAndMarksThePlaceOnlyUnfiltered) {
    page.place = std::nullopt;
    const ProjectListing listing = *page.listing();
    const auto targets = PageChoiceBar::moveTargets(listing, {top, documents[0]}, {});
    // Archive cannot go into itself or into anything below it, so its two inner folders are
    // skipped with it.
    EXPECT_EQ(targets.skip, (QSet<QUuid>{top, middle, deep}));
    // The levels the tallest chosen folder takes up: Archive, Years and Old. A document takes up
    // none, as the last check here shows.
    EXPECT_EQ(targets.depth, 3);
    ASSERT_TRUE(targets.here);
    // `here` is set but names no folder, which stands for the project's top level.
    EXPECT_FALSE(targets.here->folder);
    EXPECT_FALSE(PageChoiceBar::moveTargets(listing, {documents[0]}, "a").here);
    EXPECT_EQ(PageChoiceBar::moveTargets(listing, {documents[0]}, {}).depth, 0);

    // The pill builds its items at each click, from the choice of that moment.
    click(0);
    std::unique_ptr<QMenu> first(bar()->moveMenu()->build());
    EXPECT_EQ(page.calls.back(), "moveMenu skip 3 depth 3 here top");
    // The second build must not repeat the first: with Alpha chosen in place of Archive, skip and
    // depth both fall to 0.
    click(1);
    std::unique_ptr<QMenu> second(bar()->moveMenu()->build());
    EXPECT_EQ(page.calls.back(), "moveMenu skip 0 depth 0 here top");
}

TEST_F(Rows, MovesTheStoreRefusesBecomeTheNotice) {
    // A second project whose folder sits two levels down: the archive (three levels) cannot go in.
    const QUuid other = page.store->createProject("Other", 2, Date::fromUnixSeconds(1e9)).id;
    const QUuid outer = page.store->createFolder("Outer", other, std::nullopt, Date::fromUnixSeconds(1e9)).id;
    // Inner is on level 2, so Archive's three levels below it would reach level 5.
    const QUuid inner = page.store->createFolder("Inner", other, outer, Date::fromUnixSeconds(1e9)).id;
    page.reload();
    click(0);
    click(1, Qt::ControlModifier);
    page.moveChosen(other, inner);
    // One notice for one refusal: the folder's.
    EXPECT_EQ(page.notices.size(), 1);
    // The refusal stopped only the folder: the document still moved.
    const auto moved = std::find_if(page.projectList.begin(), page.projectList.end(),
                                    [&](const Project& p) { return p.id == other; });
    EXPECT_EQ(moved->folder(documents[0]), inner);
    // The choice is cleared even though one of the two rows stayed behind.
    EXPECT_TRUE(page.choice.isEmpty());
}

TEST(RowsGlide, RowsThatStaySlideNewOnesFadeInAndGoneOnesFadeOutWhereTheyStood) {
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid(),
                d = QUuid::createUuid();
    struct Case {
        const char* what;
        std::vector<QUuid> before, after;
        bool plays;
        std::vector<double> offsets, opacities; // per row of `after`, at the start
        std::vector<int> leavingFrom;
    };
    // An offset is the old row minus the new one. In "a row gone" c goes from 2 to 1 and starts at
    // 1, one row below its place; in "a row come" it goes from 1 to 2 and starts at -1. A new row
    // has offset 0 and opacity 0. `leavingFrom` holds the old row numbers of those that went.
    const Case cases[] = {
        {"the same rows", {a, b, c}, {a, b, c}, false, {0, 0, 0}, {1, 1, 1}, {}},
        {"a row gone", {a, b, c}, {a, c}, true, {0, 1}, {1, 1}, {1}},
        {"a row come", {a, c}, {a, b, c}, true, {0, 0, -1}, {1, 0, 1}, {}},
        {"sorted the other way", {a, b, c}, {c, b, a}, true, {2, 0, -2}, {1, 1, 1}, {}},
        {"all gone", {a, b}, {}, true, {}, {}, {0, 1}},
        {"one for another", {a, b}, {a, d}, true, {0, 0}, {1, 0}, {1}},
    };
    // Inside the loop `c` is the case and hides the id of that name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageRowsGlide glide;
        // `start` answers whether there is anything to play; equal lists give false and leave the
        // glide idle.
        EXPECT_EQ(glide.start(c.before, c.after), c.plays);
        EXPECT_EQ(glide.running(), c.plays);
        for (std::size_t row = 0; row < c.after.size(); ++row) {
            EXPECT_EQ(glide.offset(int(row)), c.offsets[row]) << row;
            EXPECT_EQ(glide.opacity(int(row)), c.opacities[row]) << row;
        }
        std::vector<int> from;
        for (const auto& gone : glide.leaving()) from.push_back(gone.from);
        EXPECT_EQ(from, c.leavingFrom);
        if (c.plays) {
            // The longer of the two lists: from three rows to two, room for three is held.
            EXPECT_EQ(glide.rowsHeld(), int(std::max(c.before.size(), c.after.size())));
        }
        // Half way, and at the end everything stands in its place.
        glide.setProgress(0.5);
        // Offsets shrink in step with progress, so a row that starts 2 away is 1 away here.
        for (std::size_t row = 0; row < c.after.size(); ++row)
            EXPECT_EQ(glide.offset(int(row)), c.offsets[row] / 2) << row;
        glide.stop();
        for (std::size_t row = 0; row < c.after.size(); ++row) {
            EXPECT_EQ(glide.offset(int(row)), 0);
            EXPECT_EQ(glide.opacity(int(row)), 1);
        }
        EXPECT_TRUE(glide.leaving().empty());
    }
}

// A filter that hides rows lets them fade where they stood while the rest close up; the
// list stays tall enough for both until the glide ends. A chosen row's fill fades in and
// out. Under still motion nothing glides.
TEST_F(Rows, AFilterFadesHiddenRowsOutAndSlidesTheRestUpAndChoicesFade) {
    AppearanceState::shared().setReduceMotion(false);
    // Taken while all six rows are shown, to compare with the height during the glide.
    const int before = list()->height();
    page.setPageFilter(QStringLiteral("ta")); // Delta alone
    ASSERT_TRUE(list()->glide().running());
    const int left = rowsView()->rowsModel().rowCount();
    ASSERT_LT(left, 6);
    EXPECT_EQ(list()->height(), before) << "held for the rows leaving";
    // With one row left, the other five are fading out.
    EXPECT_EQ(list()->glide().leaving().size(), std::size_t(6 - left));
    QTRY_VERIFY_WITH_TIMEOUT(!list()->glide().running(), 2000);
    // The spare height is given up only once the glide has ended.
    EXPECT_EQ(list()->height(), left * PageRowDelegate::rowHeight);

    // Choosing a row fades its fill in; letting it go fades it out.
    const QUuid delta = rowsView()->rowsModel().ids().front();
    click(0);
    ASSERT_EQ(page.choice.chosen, QSet<QUuid>{delta});
    // `fills` has an entry only while a fill is fading; an empty map means the fades are over,
    // whether the row is chosen or not.
    ASSERT_TRUE(list()->pointer().fills.contains(delta));
    EXPECT_LT(list()->pointer().fills.value(delta), 1);
    QTRY_VERIFY_WITH_TIMEOUT(list()->pointer().fills.isEmpty(), 2000);
    // Without this pause the next click on the same row could be read as the second half of a
    // double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    click(0, Qt::ControlModifier);
    ASSERT_TRUE(list()->pointer().fills.contains(delta));
    // The fade out starts from a full fill, so it is still above 0 this early.
    EXPECT_GT(list()->pointer().fills.value(delta), 0);
    QTRY_VERIFY_WITH_TIMEOUT(list()->pointer().fills.isEmpty(), 2000);
    EXPECT_TRUE(page.choice.chosen.isEmpty());

    AppearanceState::shared().setReduceMotion(true);
    page.setPageFilter(QString());
    EXPECT_FALSE(list()->glide().running());
    // Under reduced motion the list takes its final height at once, with no wait in between.
    EXPECT_EQ(list()->height(), 6 * PageRowDelegate::rowHeight);
    AppearanceState::shared().setReduceMotion(false);
}

TEST(RowLabels, CellsAndDragText) {
    LibrarySummary unread;
    unread.wordCount = 100;
    LibrarySummary longer = unread;
    longer.wordCount = 2380;
    LibrarySummary half = longer;
    half.tokenCount = 2000;
    // Half of the 2000 tokens are read, so half of the 10 minutes remain: "5 min left".
    half.position = 1000;
    LibrarySummary done = longer;
    // A finish date is enough; position and token count are not set for this one.
    done.finishedAt = Date::fromUnixSeconds(1e9);
    const auto left = [](const LibrarySummary& s) { return PageRowLabels::left({s}); };
    EXPECT_EQ(left(unread), "1 min");
    EXPECT_EQ(left(longer), "10 min");
    EXPECT_EQ(left(half), "5 min left");
    EXPECT_EQ(left(done), "Finished");
    EXPECT_EQ(PageRowLabels::left({ProjectListing::FolderRow{{}, 0}}), "Empty");
    EXPECT_EQ(PageRowLabels::accessibleName({ProjectListing::FolderRow{{QUuid(), "X"}, 0}}),
              "Folder X, 0 documents");
    half.title = "Essay";
    half.notes = 1;
    // Some progress without a finish reads "Reading", and a single note is written in the
    // singular.
    EXPECT_EQ(PageRowLabels::accessibleName({half}), "Essay, Reading, 1 note");
    // 0 is raised to one minute, hours begin at 60, and the minutes are dropped when none are
    // over: 120 is "2 h" and 90 is "1 h 30 min".
    for (const auto& [minutes, label] : std::vector<std::pair<int, QString>>{
             {0, "1 min"}, {2, "2 min"}, {59, "59 min"}, {60, "1 h"}, {90, "1 h 30 min"}, {120, "2 h"}})
        EXPECT_EQ(minutesLabel(minutes), label);

    // A fixed id containing letters, so that the upper case of the drag text can be checked; a
    // random one could not be compared with a literal.
    const QUuid a = QUuid::fromString(QStringLiteral("{0a0a0a0a-0000-0000-0000-00000000000a}"));
    const QUuid b = QUuid::createUuid();
    ProjectListing listing;
    for (const QUuid& id : {a, b}) {
        LibrarySummary row;
        row.id = id;
        listing.rows.push_back({row});
    }
    // Dragging a row outside the choice takes that row alone and leaves the chosen one out.
    EXPECT_EQ(PageRowLabels::dragged(b, listing, {a}), std::vector<QUuid>{b});
    // Dragging a chosen row takes the whole choice in the listing's order: a comes before b
    // although b was dragged and a set has no order.
    EXPECT_EQ(PageRowLabels::dragged(b, listing, {b, a}), (std::vector<QUuid>{a, b}));
    // Upper case and without the braces of Qt's usual form.
    EXPECT_EQ(PageRowLabels::dragText({a}), "0A0A0A0A-0000-0000-0000-00000000000A");
    EXPECT_FALSE(PageRowLabels::dragText({a, b}).endsWith('\n'));
}

} // namespace
} // namespace lumera::test
