/*
 * Checks that adding a document finds an equal stored one, takes in pictures from permitted
 * folders and reports where it failed. The fixture opens a real SQLite library in a temporary
 * folder, with a fixed clock. Its helpers build a text page and a page with a picture on disk,
 * which go through addNow; the tests then read the returned entry, twin flag and failure.
 */
#include "Library/DocumentAdding.h"
#include "LibraryTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace lumera::testing {
namespace {

class DocumentAddingTest : public ::testing::Test {
protected:
    // The order of these members matters: the store is built from the folder's path and the clock,
    // so both must come first. Destruction runs in reverse, so the store goes before its folder is
    // removed.
    QTemporaryDir folder;
    FixedClock time;
    std::unique_ptr<LibraryStore> store =
        std::make_unique<LibraryStore>(folder.filePath("library.sqlite"), time.clock());

    // Each call gives a new document id, but the block id stays "b1". Two calls with one text
    // therefore differ as documents and agree in their blocks, which is what the twin test needs.
    static Document words(const QString& text) {
        Document document;
        document.id = QUuid::createUuid();
        document.title = text;
        Block block;
        block.id = QStringLiteral("b1");
        block.runs.push_back(lumera::Run{text});
        document.blocks.push_back(block);
        return document;
    }

    // A page whose one picture, "pic.png", lies in `from`; read from the file `source` when
    // one is given.
    Document picturePage(const QString& from, std::optional<QString> source) {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QDir().mkpath(from);
        // The picture is written while the argument for addNow is being built, so it is on disk
        // before adding starts.
        EXPECT_TRUE(image.save(from + "/pic.png", "PNG"));
        Document document = words(QStringLiteral("A page with a picture."));
        Block picture;
        picture.id = QStringLiteral("b2");
        picture.kind = Block::Kind::image("figure");
        picture.asset = ImageAsset{QStringLiteral("pic.png")};
        document.blocks.push_back(picture);
        // Just the path is recorded; the tests do not create the page file, since its folder is
        // what counts.
        if (source) document.source.url = QUrl::fromLocalFile(*source);
        return document;
    }
};

TEST_F(DocumentAddingTest, TheSameBlocksAgainGiveTheStoredTwinUntouched) {
    const Date opened{700000100};
    const auto first = DocumentAdding::addNow(*store, {words("Two receipts."), std::nullopt,
                                                       std::nullopt, opened});
    ASSERT_TRUE(first.stored());
    EXPECT_FALSE(first.twin);
    EXPECT_EQ(first.entry.lastOpenedAt, opened);
    ASSERT_TRUE(first.summary);
    EXPECT_EQ(first.summary->id, first.entry.document.id);

    // The second add gives no opening date, so the date checked below can come only from the entry
    // stored first.
    const auto again = DocumentAdding::addNow(*store, {words("Two receipts."), std::nullopt,
                                                       std::nullopt, std::nullopt});
    EXPECT_TRUE(again.twin);
    EXPECT_EQ(again.entry.document.id, first.entry.document.id);
    EXPECT_EQ(again.entry.lastOpenedAt, opened);
    // One summary after two adds shows that the twin was returned instead of a second row being
    // written.
    EXPECT_EQ(store->summaries().size(), 1u);
}

TEST_F(DocumentAddingTest, PicturesComeOnlyFromTheFoldersAllowed) {
    const QString beside = folder.filePath("docs");
    const QString given = folder.filePath("given");
    struct Case {
        const char* name;
        QString pictureIn;
        std::optional<QString> source;
        std::optional<AssetFolders> assets;
        bool taken;
    };
    // In AssetFolders the first value is the base that a picture's name is resolved against, the
    // second the folder it must lie in. In the last case "pic.png" resolves to docs/pic.png and
    // exists, yet is refused because the allowed folder is "given".
    const std::vector<Case> cases{
        {"no folders and no file: nothing is read", beside, std::nullopt, std::nullopt, false},
        {"beside the document's own file", beside, beside + "/page.md", std::nullopt, true},
        {"the folders given win over the file's", given, beside + "/page.md",
         AssetFolders{given, given}, true},
        {"the file's folder when the folders name no base", beside, beside + "/page.md",
         AssetFolders{std::nullopt, beside}, true},
        {"never outside the folder allowed", beside, beside + "/page.md",
         AssetFolders{beside, given}, false},
    };
    for (const Case& each : cases) {
        // Both folders are emptied so that a picture left by an earlier case cannot be picked up.
        // The third case depends on this: its picture then exists in "given" alone, so taking it
        // proves which folder was used.
        QDir(beside).removeRecursively();
        QDir(given).removeRecursively();
        const auto added = DocumentAdding::addNow(
            *store, {picturePage(each.pictureIn, each.source), std::nullopt, each.assets, {}});
        ASSERT_TRUE(added.stored()) << each.name;
        // The text block comes first, so index 1 is the picture. A picture that was not taken
        // leaves its asset without a file, while the document itself is still stored.
        EXPECT_EQ(added.entry.document.blocks[1].asset->file.has_value(), each.taken) << each.name;
        // Each case adds new blocks only when the picture was taken; start afresh.
        store->deleteDocument(added.entry.document.id);
    }
}

TEST_F(DocumentAddingTest, AnUnreadableLibraryStopsAtTheTwinAndKeepsTheEntry) {
    // A folder where the library file should be: the twin cannot even be looked for.
    QDir(folder.path()).mkdir("taken.sqlite");
    // Opening the store on a folder does not throw here; the trouble shows once addNow asks for a
    // twin.
    LibraryStore lost(folder.filePath("taken.sqlite"), time.clock());
    const auto added = DocumentAdding::addNow(lost, {words("Nowhere to go."), std::nullopt,
                                                     std::nullopt, Date{700000100}});
    ASSERT_TRUE(added.failure);
    EXPECT_EQ(added.failure->step, DocumentAdding::Step::findingTwin);
    EXPECT_FALSE(added.stored());
    // The entry comes back filled in even though nothing was stored, so a caller can still show
    // the document.
    EXPECT_EQ(added.entry.document.title, "Nowhere to go.");
    EXPECT_EQ(added.entry.lastOpenedAt, Date{700000100});
    // The same failure that addNow returns as a value is raised as an exception for callers who
    // prefer that.
    EXPECT_THROW(added.storedOrThrow(), LibraryStoreError);
}

} // namespace
} // namespace lumera::testing
