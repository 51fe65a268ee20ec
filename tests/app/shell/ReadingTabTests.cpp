// The hub's reading tab as the application opens it: a real reading session over the
// stored document, saving and recording through the store, and found again after a restart.

#include "ShellTestSupport.h"
#include "hub/ReadingTab.h"
#include "shell/LumeraApp.h"

namespace lumera::testing {
namespace {

// Runs the whole LumeraApp over one folder per case, so a second start() in the same case finds
// the library the first one left.
class ReadingTabApp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        support.emplace(folder.path());
    }

    std::unique_ptr<LumeraApp> start() {
        auto app = std::make_unique<LumeraApp>(folder.path());
        wait(app->model().start());
        return app;
    }

    // Null when the hub has no tab for the document. The shared pointer also keeps a tab alive
    // after the hub has dropped it.
    static std::shared_ptr<ReadingTab> tab(LumeraApp& app, const QUuid& document) {
        return app.hub().model().tab(document);
    }

    QTemporaryDir folder;
    // Declared after the folder and so destroyed before it: the settings path points elsewhere by
    // the time the folder is removed. The app is a local of each case and ends before both.
    std::optional<ScratchSupport> support;
};

TEST_F(ReadingTabApp, ARestartOpensAtTheSavedPlaceWithTheSectionsRead) {
    const Document document = threeSections();
    int second = 0;
    {
        // The inner block ends this app before the second one starts; only `second` and the
        // document are carried over.
        auto app = start();
        const auto added = wait(app->model().library().add(document));
        ASSERT_TRUE(added.stored);
        wait(app->model().opening().open(added.entry, false));
        const auto opened = tab(*app, document.id);
        ASSERT_TRUE(opened) << "the hub's tab is a reading session";
        EXPECT_EQ(opened->session().screen(), ReaderSession::Screen::overview);
        ReaderSession& session = opened->session();
        ASSERT_EQ(session.plan().sections.size(), 3u);
        // The token at which the second section begins, kept as the place the restarted app must
        // open at.
        second = session.plan().sections[1].tokens.lower;

        session.readingTime().markSectionRead(); // the first section, marked from its overview
        ASSERT_TRUE(settle([&] { return !session.readingTime().sectionReads().empty(); }))
            << "the mark is stored and the reads come back to the session";
        // Sections count from 0, so this is the second one, and going there leaves the overview
        // for the page.
        opened->session().goToSection(1);
        EXPECT_EQ(opened->session().screen(), ReaderSession::Screen::page);
        app->hub().saveTabs();
        // The save reaches the store later than saveTabs returns, so the app may not be ended
        // before the stored position is seen.
        ASSERT_TRUE(settle([&] {
            const auto stored = app->model().store().loadEntry(document.id);
            return stored && stored->position == second;
        })) << "the place is saved through the store";
    }

    auto app = start();
    // Opened behind: the hub makes no window, which would outlive the app in a test.
    const auto entry = wait(app->model().library().entry(document.id));
    ASSERT_TRUE(entry);
    wait(app->model().opening().open(*entry, false));
    const auto reopened = tab(*app, document.id);
    ASSERT_TRUE(reopened);
    ReaderSession& session = reopened->session();
    EXPECT_EQ(session.position(), second);
    EXPECT_EQ(reopened->sectionAtPosition(), 1);
    const auto first = session.readingTime().readState(session.plan().sections[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->state, ReadState::read);
    // Only the marked section comes back as read; the third, never visited, has no state at all.
    EXPECT_FALSE(session.readingTime().readState(session.plan().sections[2]));
}

TEST_F(ReadingTabApp, ForgettingClosesTheTabWithoutWritingAgain) {
    const Document document = threeSections();
    auto app = start();
    const auto added = wait(app->model().library().add(document));
    wait(app->model().opening().open(added.entry, false));
    const auto opened = tab(*app, document.id);
    ASSERT_TRUE(opened);
    opened->session().goToSection(2);
    int saves = 0;
    // A copy of the tab's own save, taken before setOnSave replaces it. The wrapper counts and
    // then passes on, so the place is still stored.
    const auto save = opened->onSave();
    opened->setOnSave([&saves, save](const LibraryEntry& entry) {
        ++saves;
        save(entry);
    });
    // The count is read right after this returns, with no event loop turn between, so the save has
    // to happen within the call.
    app->model().forgetting().closeForForgetting({document.id});
    EXPECT_EQ(saves, 1) << "one save of the place, none from the closing session";
    EXPECT_FALSE(app->hub().model().tab(document.id));
}

TEST_F(ReadingTabApp, HighlightsAndPlansHandedToTheTabReachTheSession) {
    const Document document = threeSections();
    auto app = start();
    const auto added = wait(app->model().library().add(document));
    wait(app->model().opening().open(added.entry, false));
    const auto opened = tab(*app, document.id);
    ASSERT_TRUE(opened);
    // The same tab as the app model reaches it, through the ReaderTab interface; what is set here
    // is read back from the session.
    const auto tabs = app->model().opening().tabs(document.id);
    ASSERT_EQ(tabs.size(), 1u);

    tabs.front()->setPlanPending(true);
    EXPECT_TRUE(opened->session().planPending());
    // An empty plan is an answer too: it ends the pending state just as a real one would.
    tabs.front()->receiveSectionPlan(std::nullopt);
    EXPECT_FALSE(opened->session().planPending());

    Highlight mark;
    mark.id = QUuid::createUuid();
    mark.documentID = document.id;
    tabs.front()->setHighlights({mark});
    ASSERT_EQ(opened->session().highlights().all().size(), 1u);
    EXPECT_EQ(opened->session().highlights().all().front().id, mark.id);
}

} // namespace
} // namespace lumera::testing
