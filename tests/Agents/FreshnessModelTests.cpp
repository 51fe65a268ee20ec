/*
 * Checks what a written page reports about its sources once files or library documents have
 * changed. The fixture lays out a folder, a library and a page with two claims, and keeps the page
 * and the notes' id in members that the tests read or alter. A test makes its change first, then
 * asks the model and compares states by claim id: "c1" rests on a file in the folder, "c2" on a
 * library document. The last test stands outside the fixture and asks about single sources instead
 * of pages.
 */
#include "Agents/FreshnessModel.h"

#include "Agents/Awaited.h"
#include "Library/LibraryStore.h"
#include "Library/WrittenPageSupport.h"
#include "Model/SourceRecord.h"
#include "Pages/Citations/CitingSupport.h"
#include "Pages/Folders/FolderFixture.h"

#include <QDateTime>
#include <QUrl>
#include <functional>

namespace lumera {
namespace {

using testing::awaited;
using PageState = PageFreshness::State;
using PageCase = PageState::Case;

QByteArray numbered(int count) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "int step_" + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\n";
    return bytes;
}

// A written page in a real folder: its first claim cites lines 10-12 of "project/tides.c",
// its second a passage of the library document "Notes", imported from "notes.md".
class FreshnessModelTests : public testing::FolderFixture {
protected:
    void SetUp() override {
        FolderFixture::SetUp();
        prepare();
    }

    // Lays the folder, the library and the page out afresh under `root`.
    void prepare() {
        // The old store is destroyed before the next one is opened. With the assignment alone, the
        // right-hand side would open the new store while the old one was still alive.
        store.reset();
        store = LibraryStore::inDirectory(at("support"));
        write("project/tides.c", numbered(20));
        write("notes.md", "# Notes\n\nThe moon pulls the sea.\n");

        LibraryEntry notes{testing::document("Notes", {testing::paragraph("b1", "The moon pulls the sea.")})};
        notes.document.source.kind = Source::Kind::file;
        notes.document.source.url = QUrl::fromLocalFile(at("notes.md"));
        // The record is made once notes.md has been written, so it describes the file as imported.
        // Later edits to the file are judged against it.
        notes.document.source.record = SourceRecord::file(at("notes.md"), Date{});
        store->save(notes);
        // The id is needed twice: in the second claim's citation below, and by the case that
        // deletes the document.
        notesID = notes.document.id;

        page = testing::writtenPage("Tides", {}, {}, at("project"));
        // The first claim depends on the project folder alone and the second on the notes alone,
        // so a change to one source must leave the other claim current.
        page.claims = std::vector<Claim>{
            Claim{"c1", Claim::Anchor::text("b1", 0, 4), false, {citeLines("tides.c", 10, 12)}},
            Claim{"c2", Claim::Anchor::text("b1", 5, 9), false,
                  {SourceRef::inPassage({"notes.md", notesID, "Notes", "b1"}, "The moon pulls the sea.",
                                        SourceRef::Check::passed(SourceRef::QuoteKind::doc))}}};
        store->save(LibraryEntry{page});
    }

    // The relative path serves both to find the file under "project" and as the path written into
    // the citation.
    SourceRef citeLines(const QString& relative, qint64 from, qint64 to) {
        return testing::citeLines(at("project/" + relative), relative, from, to);
    }

    std::unique_ptr<LibraryStore> store;
    QUuid notesID;
    Document page;
};

TEST_F(FreshnessModelTests, WhatChangedOnDiskSinceThePageWasWritten) {
    QByteArray inserted = "// a new first line\n" + numbered(20);
    QByteArray edited = numbered(20);
    edited.replace("step_11 = 11", "step_11 = 12");
    struct Change {
        const char* what;
        // Run after prepare(), when `root` already names the folder of the current case. The
        // lambdas capture `this` and not a path, so the table can be built before those folders
        // exist.
        std::function<void()> make;
        std::vector<PageState> lines;
        std::vector<PageState> notes;
        QString line;
    };
    // A row gives the change, the states expected for "c1" and for "c2", and the page's summary
    // line. A changed notes.md flags its claim only if the quote is gone; if the quote is still
    // there the state stays current, though the summary mentions the change. Deleting the notes'
    // file and removing the document from the library are told apart as fileGone and
    // documentRemoved.
    const std::vector<Change> changes{
        {"unchanged", [] {}, {PageState::current()}, {PageState::current()},
         "No cited line changed"},
        {"lines moved", [&] { edit("project/tides.c", inserted); },
         {PageState::moved(11)}, {PageState::current()}, "No cited line changed · 1 moved"},
        {"a line edited", [&] { edit("project/tides.c", edited); },
         {PageState::changed({11})}, {PageState::current()}, "1 claim changed"},
        {"the cited document's file changed",
         [this] { edit("notes.md", "# Notes\n\nThe sun pulls the sea.\n"); },
         {PageState::current()}, {PageState::of(PageCase::fileChanged)},
         "No cited line changed · notes.md changed · 1 claim cites it"},
        {"the cited document's file changed but still holds the quote",
         [this] { edit("notes.md", "# Notes\n\nThe moon pulls the sea.\n\nMore.\n"); },
         {PageState::current()}, {PageState::current()},
         "No cited line changed · notes.md changed · Cited text still there"},
        {"the cited file deleted", [this] { QFile::remove(at("project/tides.c")); },
         {PageState::of(PageCase::sourceGone)}, {PageState::current()}, "1 claim changed"},
        {"the cited document's file deleted", [this] { QFile::remove(at("notes.md")); },
         {PageState::current()}, {PageState::of(PageCase::fileGone)},
         "No cited line changed · notes.md gone · 1 claim cites it"},
        {"the cited document removed", [this] { store->deleteDocument(notesID); },
         {PageState::current()}, {PageState::of(PageCase::documentRemoved)},
         "No cited line changed · Notes removed"},
        {"the folder missing",
         [this] { QDir(root).rename("project", "elsewhere"); },
         {PageState::unknown()}, {PageState::current()},
         "Not checked. Folder moved or deleted. Locate it from the project"},
    };
    // Kept because the loop overwrites `root`. Building on `root` itself would nest the folders as
    // case1/case2 instead of placing them side by side.
    const QString base = root;
    int made = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        root = base + "/case" + QString::number(++made);
        prepare();
        change.make();
        // A new model for each case, made after the change, so that nothing one model holds can
        // colour the next result.
        FreshnessModel model(*store);
        const std::optional<PageFreshness> result = awaited(model.freshness(page));
        // The result is dereferenced below, so an empty one has to end the test here.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->states("c1"), change.lines);
        EXPECT_EQ(result->states("c2"), change.notes);
        EXPECT_EQ(result->line(), change.line);
        // The app model checks through the same road.
        EXPECT_EQ(FreshnessModel::checkClaims(*page.claims, *page.generated, *store).result(), *result);
    }
}

TEST_F(FreshnessModelTests, APageWithoutAFolderIsStillCheckedAgainstTheLibrary) {
    // Only the fixture's copy loses its path; the page saved in the store keeps it. The model is
    // handed the copy.
    page.generated->path.reset();
    edit("notes.md", "Nothing of the sea now.\n");
    FreshnessModel model(*store);
    const std::optional<PageFreshness> result = awaited(model.freshness(page));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->hasFolder());
    EXPECT_EQ(result->states("c2"), std::vector<PageState>{PageState::of(PageCase::fileChanged)});
    // "c1" cites a file in the folder and is not flagged when the page has no folder to look in.
    EXPECT_EQ(result->flagged(), QStringList{"c2"});
    EXPECT_EQ(result->changedSince(), "Changed since import");
}

TEST_F(FreshnessModelTests, DocumentsThatAreNotWrittenPagesWithClaimsAnswerAtOnce) {
    FreshnessModel model(*store);
    Document noClaims = page;
    noClaims.claims = std::vector<Claim>{};
    Document noList = page;
    noList.claims.reset();
    Document notWritten = page;
    notWritten.generated.reset();
    // An empty claims list, no list at all and no generated part are separate ways to have nothing
    // to check, and each must give the same empty answer.
    for (const Document& document : {noClaims, noList, notWritten}) {
        auto answer = model.freshness(document);
        // Readiness is tested before awaiting, since afterwards a slow answer would look the same
        // as an immediate one.
        EXPECT_TRUE(answer.isReady());
        EXPECT_EQ(awaited(std::move(answer)), std::nullopt);
    }
}

TEST(FreshnessModel, SourcesAreCheckedOnlyWhenAWrittenPageRestsOnThem) {
    QTemporaryDir scratch;
    auto store = LibraryStore::inDirectory(scratch.path());
    // The same model is used before and after the page is saved, so its answer has to follow the
    // store's present contents.
    FreshnessModel model(*store);

    Source web;
    web.kind = Source::Kind::web;
    web.url = QUrl(QStringLiteral("https://example.org/tides"));
    LibraryEntry cited{testing::document(QStringLiteral("Tides"), {testing::paragraph("b1", "Text.")})};
    cited.document.source = web;
    store->save(cited);
    const QUuid id = cited.document.id;

    // A file that changed but that nothing rests on: no state.
    const QString path = scratch.filePath("moon.md");
    {
        // The inner scope closes the file, which flushes its bytes to disk before the record is
        // made from it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("The moon.\n");
    }
    Source file;
    file.kind = Source::Kind::file;
    file.url = QUrl::fromLocalFile(path);
    // Taken between the two writes: the record knows "The moon." alone, and the appended "More."
    // makes the file differ from it.
    file.record = SourceRecord::file(path, Date{});
    {
        QFile changed(path);
        ASSERT_TRUE(changed.open(QIODevice::Append));
        changed.write("More.\n");
    }
    EXPECT_EQ(awaited(model.sourceState(file, id)), std::nullopt);

    // Nothing rests on it yet: no state, even for a source that could be checked.
    EXPECT_EQ(awaited(model.sourceState(web, id)), std::nullopt);
    store->save(LibraryEntry{testing::writtenPage(QStringLiteral("Page"), {id})});
    EXPECT_EQ(awaited(model.sourceState(web, id)), SourceFreshness::State::notChecked());
    // The stored document has a web source, yet the answer is about the file passed in. The id
    // tells which pages rest on the document; the source argument tells what to check.
    EXPECT_EQ(awaited(model.sourceState(file, id)).value().which,
              SourceFreshness::State::Case::changed);

    // Pasted and captured text is never checked, and the store is not asked.
    for (Source::Kind kind : {Source::Kind::paste, Source::Kind::selection, Source::Kind::research}) {
        Source other;
        other.kind = kind;
        auto answer = model.sourceState(other, id);
        // A saved page rests on this id by now, so the empty answer comes from the kind of source
        // and not from a lack of citing pages.
        EXPECT_TRUE(answer.isReady());
        EXPECT_EQ(awaited(std::move(answer)), std::nullopt);
    }
}

} // namespace
} // namespace lumera
