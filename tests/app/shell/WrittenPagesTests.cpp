/*
 * Follows stored pages through changes on disk and checks what the store and the open tabs hold
 * afterwards. The fixture puts a twelve-line source file in place before it starts the app; the
 * tests then save pages or add documents, open some of them as tabs, and run a page operation to
 * its end with `wait`. Results are read from two sides: the store tells what was persisted, and
 * the hub's fake tabs tell what is shown and how often a tab was notified. Order matters
 * throughout, since a citation is made before the file or folder under it is altered.
 */
#include "Agents/FreshnessModel.h"
#include "Library/WrittenPageSupport.h"
#include "Pages/Citations/CitingSupport.h"
#include "ShellTestSupport.h"

#include <QDir>

namespace lumera::testing {
namespace {

using State = PageFreshness::State;

// Pages written from the folder "old" of the case, whose file "tides.c" they cite.
class WrittenPages : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(QDir(folder.path()).mkdir("old"));
        QByteArray lines;
        for (int i = 1; i <= 12; ++i)
            lines += "int step_" + QByteArray::number(i) + ";\n";
        write("old/tides.c", lines);
        wait(app->start());
    }

    QString old() const { return folder.path() + "/old"; }
    // Names a folder that does not exist until a test renames "old" to "new".
    QString moved() const { return folder.path() + "/new"; }

    // A page written from the old folder; with `citing` its claim cites lines 3-4 of tides.c.
    LibraryEntry storedPage(const QString& title, bool citing = true) {
        // The page is given the old folder as its path, and the citation is made from the file as
        // it stands at this call, so a test must change the file afterwards to have a difference
        // to find. Without `citing` the claims are an empty list, not an absent one.
        LibraryEntry entry{writtenPage(title, {}, {}, old())};
        if (citing)
            entry.document.claims->front().sources = {citeLines(old() + "/tides.c", "tides.c", 3, 4)};
        else
            entry.document.claims = std::vector<Claim>{};
        app->store().save(entry);
        // The returned entry is a copy of what was saved. It does not follow later changes, so
        // tests read the path back through `storedPath`.
        return entry;
    }

    // Reads the path from the store, not from a tab. A missing entry, a page that was not
    // generated and a generated page without a path all give none, so comparing with an expected
    // path fails in each of these cases.
    std::optional<QString> storedPath(const QUuid& page) {
        const auto entry = app->store().loadEntry(page);
        return entry && entry->document.generated ? entry->document.generated->path : std::nullopt;
    }
};

TEST_F(WrittenPages, AMovedFolderRepointsItsPagesAndChecksTheOpenOnesAgain) {
    const LibraryEntry open = storedPage("Open");
    const LibraryEntry closed = storedPage("Closed");
    const LibraryEntry bare = storedPage("Without claims", false);
    const LibraryEntry elsewhere = storedPage("Elsewhere");
    {
        // Saved again under the same id with another folder as its path. Its claim still cites
        // old/tides.c, so the page's own path, not its citations, has to keep it out of the move.
        LibraryEntry other = elsewhere;
        other.document.generated->path = folder.path() + "/other";
        app->store().save(other);
    }
    wait(app->library().reload());
    wait(app->opening().open(open, true));
    wait(app->opening().open(bare, true));
    // What the tabs showed before: the folder is gone from under them.
    ASSERT_TRUE(QDir(folder.path()).rename("old", "new"));
    // Both tabs are given a result by hand so the repointing has something to replace: the unknown
    // state of c1 must become current, and the page without claims must lose its result.
    hub.tab(open.document.id)->setFreshness(
        PageFreshness(true, QStringLiteral("Folder moved or deleted. Locate it from the project"),
                      {{"c1", {State::unknown()}}}));
    hub.tab(bare.document.id)->setFreshness(PageFreshness(true, std::nullopt));
    // Read after the result was set by hand, so only notices caused by the repointing count.
    const int noticesBefore = hub.tab(open.document.id)->freshnessNotices;

    wait(app->pages().repointPages(old(), moved()));

    FakeTab* tab = hub.tab(open.document.id);
    EXPECT_EQ(tab->item().document.generated->path, moved());
    EXPECT_EQ(storedPath(open.document.id), moved());
    ASSERT_TRUE(tab->freshness());
    EXPECT_EQ(tab->freshness()->states("c1"), std::vector<State>{State::current()});
    EXPECT_EQ(tab->freshness()->line(), "No cited line changed");
    // One notice for the open page, although both its path and its freshness changed.
    EXPECT_EQ(tab->freshnessNotices, noticesBefore + 1);
    // A page without claims loses what it showed.
    EXPECT_EQ(hub.tab(bare.document.id)->freshness(), std::nullopt);
    // A closed page is only rewritten in the store; another folder's page is left alone.
    EXPECT_EQ(storedPath(closed.document.id), moved());
    EXPECT_FALSE(hub.tab(closed.document.id));
    EXPECT_EQ(storedPath(elsewhere.document.id), folder.path() + "/other");
}

TEST_F(WrittenPages, ACheckThatFindsWhatTheTabShowsDoesNotNotifyIt) {
    const LibraryEntry page = storedPage("Page");
    wait(app->opening().open(page, true));
    ASSERT_TRUE(QDir(folder.path()).rename("old", "new"));
    // The new path is set on a copy in the test only. The store and the tab keep the old one until
    // `repointPages` runs.
    LibraryEntry repointed = page;
    repointed.document.generated->path = moved();
    // Gives the tab in advance the result that the repointing will reach. The folder must already
    // be renamed here, because this check reads the files at the new path.
    hub.tab(page.document.id)->setFreshness(FreshnessModel::checkClaimsHere(
        *repointed.document.claims, *repointed.document.generated, app->store()));
    const int before = hub.tab(page.document.id)->freshnessNotices;

    wait(app->pages().repointPages(old(), moved()));

    // The count stays the same while the path in the tab's item still moves: an equal result saves
    // the notice, not the update.
    EXPECT_EQ(hub.tab(page.document.id)->freshnessNotices, before);
    EXPECT_EQ(hub.tab(page.document.id)->item().document.generated->path, moved());
}

TEST_F(WrittenPages, AnOpenedPageShowsWhatChangedAndWhereItCameFrom) {
    const LibraryEntry page = storedPage("Page");
    write("old/tides.c", "int step_1;\nint step_2;\nint step_3 = 0;\nint step_4;\n");
    wait(app->opening().open(page, true));
    wait(app->pages().checkOpened(page.document.id));
    FakeTab* tab = hub.tab(page.document.id);
    ASSERT_TRUE(tab->freshness());
    EXPECT_EQ(tab->freshness()->flagged(), QStringList{"c1"});
    // A page's own source is the research that wrote it: nothing to check.
    EXPECT_EQ(tab->sourceState, std::nullopt);

    // A document imported from a file that the page rests on: its file is checked.
    LibraryEntry notes{document("Notes", {paragraph("b1", "The moon pulls the sea.")})};
    notes.document.source.kind = Source::Kind::file;
    const QString file = write("notes.md", "The moon pulls the sea.\n");
    notes.document.source.url = QUrl::fromLocalFile(file);
    notes.document.source.record = SourceRecord::file(file, Date{});
    app->store().save(notes);
    // This page is stored but not opened. It names the notes as a document it rests on, which is
    // what gives their file a reason to be checked.
    app->store().save(LibraryEntry{writtenPage("Resting", {notes.document.id})});
    // Removed only after the record was made from it, so the check meets a recorded file that is
    // gone.
    QFile::remove(file);
    wait(app->opening().open(notes, true));
    wait(app->pages().checkOpened(notes.document.id));
    // The notes carry no claims, so the outcome shows in the source state alone and freshness
    // stays empty.
    EXPECT_EQ(hub.tab(notes.document.id)->freshness(), std::nullopt);
    EXPECT_EQ(hub.tab(notes.document.id)->sourceState, SourceFreshness::State::gone());
}

TEST_F(WrittenPages, SourcesThatCannotBeFoundOpenNothing) {
    const auto added = wait(app->library().add(text("First paragraph.\n\nSecond paragraph.")));
    const QUuid id = added.entry.document.id;
    const QString block = added.entry.document.blocks.back().id;
    struct Case {
        const char* what;
        SourceRef source;
    };
    // Each reference breaks at a different step: not a passage at all, no document id, an id that
    // was never stored, and a stored document without block b999.
    const std::vector<Case> cases{
        {"a file source", SourceRef::inFile("tides.c", 1, 2, "int", {})},
        {"a passage without a document", SourceRef::inPassage({"notes", std::nullopt, {}, block}, "Second", {})},
        {"a document no longer stored", SourceRef::inPassage({"notes", QUuid::createUuid(), {}, block}, "Second", {})},
        {"a block no longer in the document", SourceRef::inPassage({"notes", id, {}, "b999"}, "Second", {})},
    };
    // Nothing is reset between cases, so a tab opened by one also fails those after it.
    for (const Case& c : cases) {
        wait(app->pages().openSource(c.source));
        EXPECT_TRUE(hub.tabs().empty()) << c.what;
        EXPECT_FALSE(app->notices().notice()) << c.what;
    }
}

TEST_F(WrittenPages, ASourceAlreadyOpenComesForwardAtItsBlock) {
    const auto added = wait(app->library().add(text("First paragraph.\n\nSecond paragraph.")));
    const QUuid id = added.entry.document.id;
    wait(app->opening().open(added.entry, true));
    const auto other = wait(app->library().add(text("Another page.")));
    wait(app->opening().open(other.entry, true));
    // The second document was opened to push the first into the background. Without this the later
    // check of the place could pass with nothing having come forward.
    ASSERT_EQ(hub.place(), HubPlace::tab(other.entry.document.id));

    const QString block = added.entry.document.blocks.back().id;
    wait(app->pages().openSource(SourceRef::inPassage({"notes", id, {}, block}, "Second", {})));
    // Still two tabs: the open one is reused, not opened a second time.
    EXPECT_EQ(hub.tabs().size(), 2u);
    EXPECT_EQ(hub.place(), HubPlace::tab(id));
    // The source names its block by id, while the tab records a position in the block list, so the
    // last block is expected at size minus one.
    EXPECT_EQ(hub.tab(id)->lastBlock, int(added.entry.document.blocks.size()) - 1);
}

} // namespace
} // namespace lumera::testing
