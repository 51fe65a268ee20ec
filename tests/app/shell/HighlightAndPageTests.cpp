/*
 * Drives highlighting, page filing, deletion and source opening through the running app, then
 * checks what reaches the library, the store, the tabs, the feedback card and the notices. Each
 * test starts the app first and uses wait to run a call to its end before looking at the result.
 * Where the model reads something again on its own time, settle polls for it instead. Highlights
 * and Pages are two names for the same fixture, so they group the tests without changing the
 * setup.
 */
#include "ShellTestSupport.h"

namespace lumera::testing {
namespace {

using Highlights = ShellTest;

TEST_F(Highlights, TheSameWordsTwiceTakeTheHighlightBack) {
    wait(app->start());
    const auto added = wait(app->library().add(text("One two three four five six.")));
    // Word positions count from 0 and include both ends: in "One two three four five six." the
    // words "two three" are 1 to 2.
    wait(app->highlights().toggleHighlights({wordsOf(added.entry.document, "two three", 1, 2)}));
    ASSERT_EQ(app->highlights().highlights().size(), 1u);
    // The card must be present before its value is read on the next line.
    ASSERT_TRUE(card.shown);
    EXPECT_TRUE(std::holds_alternative<CaptureFeedback::Highlighted>(card.shown->value));
    EXPECT_TRUE(card.inWindow);

    // The range equals the stored one, so the toggle removes it, and the card that announced it
    // goes too.
    wait(app->highlights().toggleHighlights({wordsOf(added.entry.document, "two three", 1, 2)}));
    EXPECT_TRUE(app->highlights().highlights().empty());
    EXPECT_FALSE(card.shown);
}

TEST_F(Highlights, ARequestAddsOnlyWhatOverlapsNothing) {
    wait(app->start());
    const auto added = wait(app->library().add(text("One two three four five six.")));
    wait(app->highlights().toggleHighlights({wordsOf(added.entry.document, "one", 0, 0)}));
    // With this set, the next request is expected to put up no card although it adds a highlight.
    // The first request's card is reset so that it can't be mistaken for a new one.
    QSettings().setValue("memoryStated", true);
    card.shown.reset();
    // A mixed request adds and takes nothing back: word 0 is already highlighted and stays, words
    // 4 to 5 are free and are added, which gives 2.
    wait(app->highlights().toggleHighlights(
        {wordsOf(added.entry.document, "one", 0, 0), wordsOf(added.entry.document, "five six", 4, 5)}));
    EXPECT_EQ(app->highlights().highlights().size(), 2u);
    EXPECT_FALSE(card.shown);

    // One request over both takes both back.
    wait(app->highlights().toggleHighlights({wordsOf(added.entry.document, "one two three four five six", 0, 5)}));
    // Empty also shows that the wide range 0 to 5, which overlapped both, was not stored in their
    // place.
    EXPECT_TRUE(app->highlights().highlights().empty());
}

TEST_F(Highlights, ADocumentNoProjectHoldsTakesTheShownProject) {
    wait(app->start());
    const auto shown = wait(app->projects().makeProject("Shown"));
    hub.go(HubPlace::folder(QUuid::createUuid(), shown.id));
    Highlight loose;
    loose.id = QUuid::createUuid();
    loose.text = "loose words";
    // A fresh id belongs to no project, so the highlight's project has to come from the place the
    // hub shows.
    loose.documentID = QUuid::createUuid();
    wait(app->highlights().toggleHighlights({loose}));
    ASSERT_EQ(app->highlights().highlights().size(), 1u);
    EXPECT_EQ(app->highlights().highlights().front().projectID, shown.id);
}

TEST_F(Highlights, OpeningOneMovesItsTabToItsWords) {
    wait(app->start());
    const auto added = wait(app->library().add(text("One two three four five six.")));
    wait(app->highlights().toggleHighlights({wordsOf(added.entry.document, "four", 3, 3)}));
    // This is a copy: the claim is set on it and not on the stored highlight, so the tab can learn
    // "c1" only from what openHighlight is given.
    auto stored = app->highlights().highlights().front();
    stored.claimID = "c1";
    wait(app->highlights().openHighlight(stored));
    FakeTab* tab = hub.tab(added.entry.document.id);
    ASSERT_TRUE(tab);
    // "four" is word 3 counted from 0, and the tab stands at the first word of the highlight.
    EXPECT_EQ(tab->position(), 3);
    EXPECT_EQ(tab->shownClaim, "c1");
    EXPECT_EQ(tab->highlights.size(), 1u);
}

using Pages = ShellTest;

TEST_F(Pages, AnAnswerPageIsFiledUnderItsSourceDocument) {
    wait(app->start());
    const auto source = wait(app->library().add(text("The document a question was asked in.")));
    const auto page = text("The answer Claude gave, kept as a page.");
    const auto saved = wait(app->pages().fileAnswerPage(page, source.entry.document.id));
    ASSERT_TRUE(saved);
    // Looked up after the filing, so that the project's pages include the new row.
    const auto home = Project::home(source.entry.document.id, app->projects().projects());
    ASSERT_TRUE(home);
    const auto row =
        std::find_if(home->pages.begin(), home->pages.end(),
                     [&](const ProjectPage& each) { return each.documentID == page.id; });
    ASSERT_NE(row, home->pages.end());
    EXPECT_EQ(row->parentID, home->parentRow(source.entry.document.id));
    EXPECT_EQ(app->library().items().front().id, page.id);
}

TEST_F(Pages, AStoredPageWhoseFilingFailsSaysSoAndNamesNoPage) {
    wait(app->start());
    const auto source = wait(app->library().add(text("The document a question was asked in.")));
    // The source is a page of its project, whose row the answer's page will hang under.
    wait(app->projects().reloadProjects());
    const auto home = Project::home(source.entry.document.id, app->projects().projects());
    ASSERT_TRUE(home);
    // The row goes straight into the store, so the model has to reload its projects before it can
    // know the source's row.
    app->store().addPage(source.entry.document.id, home->id, std::nullopt, systemNow());
    wait(app->projects().reloadProjects());
    // The model must hold this row now. Moving the document in the store below makes it stale,
    // which is what causes the filing to fail.
    ASSERT_TRUE(Project::home(source.entry.document.id, app->projects().projects())->parentRow(source.entry.document.id));
    // The store moves the source elsewhere behind the model's back: filing under its old
    // row then fails after the page is stored.
    const auto elsewhere = app->store().createProject("Elsewhere", 3, systemNow());
    app->store().moveDocument(source.entry.document.id, elsewhere.id, std::nullopt);
    const auto page = text("An answer whose filing will not work out.");
    const auto saved = wait(app->pages().fileAnswerPage(page, source.entry.document.id));
    EXPECT_FALSE(saved) << "the caller records no page";
    ASSERT_TRUE(app->notices().notice());
    // Only the start is compared, since the reason after the colon is not fixed here.
    EXPECT_TRUE(app->notices().notice()->startsWith("Couldn't save the page: ")) << app->notices().notice()->toStdString();
    // What was stored before the failing step stays. The filing reads the projects no more;
    // the library, which the page joined, has them read again on its own (and when, the load
    // decides), after which no project holds a row of the page.
    EXPECT_TRUE(app->store().loadEntry(page.id));
    EXPECT_EQ(app->library().items().front().id, page.id);
    // "Elsewhere" was created in the store alone, so seeing it in the model proves the projects
    // were read again. Without this wait the loop below could pass on the old list.
    ASSERT_TRUE(settle([&] { return app->projects().project(elsewhere.id).has_value(); }));
    for (const Project& project : app->projects().projects())
        for (const ProjectPage& row : project.pages)
            EXPECT_NE(row.documentID, page.id) << "the page was filed under " << project.name.toStdString();
}

TEST_F(Pages, DeletingClosesTheTabUnsavedAndTellsWhenHighlightsStay) {
    wait(app->start());
    const auto added = wait(app->library().add(text("One two three four five six.")));
    wait(app->opening().open(added.entry, true));
    // The tab has moved on before the deletion. The entry must still be missing from the store at
    // the end, so closing the tab may not write it back.
    hub.tab(added.entry.document.id)->read(4);
    // Made before the deletion, because the notice checked at the end speaks of highlights that
    // outlive their document.
    wait(app->highlights().toggleHighlights({wordsOf(added.entry.document, "two", 1, 1)}));
    wait(app->forgetting().deleteDocument(added.entry.document.id));
    EXPECT_TRUE(hub.tabs().empty());
    EXPECT_TRUE(app->library().items().empty());
    EXPECT_FALSE(app->store().loadEntry(added.entry.document.id));
    EXPECT_EQ(app->notices().notice(),
              "Its highlights stay, with their sentences. Forget them in Highlights");
}

TEST_F(Pages, ASourceOpensItsDocumentAtTheCitedBlock) {
    wait(app->start());
    const auto added = wait(app->library().add(text("First paragraph.\n\nSecond paragraph.")));
    const auto& blocks = added.entry.document.blocks;
    ASSERT_GE(blocks.size(), 2u);
    // The passage names its block by id, while the tab reports a position: the second paragraph is
    // index 1.
    SourceRef::Passage passage{"notes", added.entry.document.id, std::nullopt, blocks[1].id};
    wait(app->pages().openSource(SourceRef::inPassage(passage, "Second", {})));
    ASSERT_TRUE(hub.tab(added.entry.document.id));
    EXPECT_EQ(hub.tab(added.entry.document.id)->lastBlock, 1);

    // Cleared so that the 1 left by the first opening can't pass for a result of the second.
    hub.tab(added.entry.document.id)->lastBlock.reset();
    // No block of this two-paragraph document has this id. The document's tab stays, but it is
    // sent to no block.
    passage.block = "b999";
    wait(app->pages().openSource(SourceRef::inPassage(passage, "Second", {})));
    EXPECT_FALSE(hub.tab(added.entry.document.id)->lastBlock);
}

} // namespace
} // namespace lumera::testing
