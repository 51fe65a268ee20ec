/*
 * Drops mime data on a project page and compares the calls that reach the host. FolderDrop::land
 * says at once whether it takes the drop, and the host hears of it only when the event loop turns,
 * so Drops turns the loop before it reads the calls. The cases cover files, folders, web links and
 * rows of this application.
 */
#include "LibraryPageHost.h"
#include "project/FolderDrop.h"
#include "support/BytesNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace lumera;

namespace {


// A library with project Alpha and its folder Essays, beside a scratch disk folder with the files
// and folders to drop.
struct Drops {
    test::LibraryPageHost host;
    QTemporaryDir disk;
    Project alpha;
    ProjectFolder essays;

    Drops() {
        alpha = host.store->createProject("Alpha", 0, test::someDay);
        essays = host.store->createFolder("Essays", alpha.id, std::nullopt, test::someDay);
        host.reload();
        QDir(disk.path()).mkdir("linked");
        for (const char* name : {"a.md", "b.md", "c.md"}) {
            QFile file(disk.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("# A\n");
        }
    }
    // These are declared below disk, since they make their files in it as the object is built.
    test::BytesNames names;
    const QString oddFolder = names.folder(disk.path(), "linked-\xe9");
    const QString oddFile = names.file(disk.path(), "d-\xe9.md", "# D\n");

    QUrl at(const QString& name) const { return QUrl::fromLocalFile(disk.filePath(name)); }
    // The drop, and the calls it made once the event loop has turned.
    QStringList land(const QMimeData& mime, bool ours, const std::optional<QUuid>& folder,
                     bool* taken = nullptr) {
        // Clears what earlier steps called, so the list returned belongs to this drop alone.
        host.calls.clear();
        const bool took = FolderDrop::land(mime, ours, host, alpha.id, folder);
        if (taken) *taken = took;
        EXPECT_TRUE(host.calls.isEmpty()) << "nothing reaches the host during the drop itself";
        QCoreApplication::processEvents();
        return host.calls;
    }
};

TEST(FolderDrop, EachLocationLandsByItselfInTheTargetOrOnTheProject) {
    Drops drops;
    struct Case {
        QList<QUrl> urls;
        std::optional<QUuid> folder;
        QStringList expected;
    };
    // A file's call names the target folder, or a dash on the project itself; a folder is linked
    // by its own name alone.
    const std::vector<Case> cases{
        {{drops.at("a.md")}, drops.essays.id, {"import a.md Essays"}},
        {{drops.at("a.md")}, std::nullopt, {"import a.md -"}},
        {{drops.at("linked")}, drops.essays.id, {"link linked"}},
        {{QUrl("https://example.org/page")}, drops.essays.id, {}},
        {{drops.at("a.md"), drops.at("b.md"), drops.at("c.md")}, drops.essays.id,
         {"import a.md Essays", "import b.md Essays", "import c.md Essays"}},
        // Names that are not UTF-8, as a file manager hands them over.
        {{FileName::url(drops.oddFile)}, drops.essays.id, {"import " + FileName::decoded("d-\xe9.md") + " Essays"}},
        {{FileName::url(drops.oddFolder)}, drops.essays.id, {"link " + FileName::decoded("linked-\xe9")}},
    };
    for (const Case& c : cases) {
        QMimeData mime;
        mime.setUrls(c.urls);
        // Starts at the opposite of what is expected, so a value left unset would fail.
        bool taken = false;
        EXPECT_EQ(drops.land(mime, false, c.folder, &taken), c.expected) << c.urls.first().toString().toStdString();
        EXPECT_TRUE(taken) << "a web link is taken and changes nothing";
    }
}

TEST(FolderDrop, RowsOfThisApplicationMoveIntoTheFolderAndTheirFileIsNotImported) {
    Drops drops;
    const QUuid essay = drops.host.addDocument("Essay", drops.alpha.id);
    drops.host.reload();
    QMimeData mime;
    // The id is sent in capitals, so a match must not depend on letter case.
    mime.setData(FolderDrop::rowsType, essay.toString(QUuid::WithoutBraces).toUpper().toUtf8());
    // The drop carries a file too; beside rows of this application it must give no import call.
    mime.setUrls({drops.at("a.md")});
    EXPECT_EQ(drops.land(mime, true, drops.essays.id), QStringList{"moveRows 1"});
    EXPECT_EQ(drops.host.project("Alpha").folder(essay), std::optional(drops.essays.id));
}

TEST(FolderDrop, RowsFromAnotherProgramAndPlainTextMoveNothing) {
    Drops drops;
    const QUuid essay = drops.host.addDocument("Essay", drops.alpha.id);
    drops.host.reload();
    QMimeData rows;
    rows.setData(FolderDrop::rowsType, essay.toString(QUuid::WithoutBraces).toUtf8());
    // The same rows are refused when the drop is not marked as coming from this application.
    EXPECT_FALSE(FolderDrop::accepts(rows, false));
    QMimeData text;
    // An id as plain text is no row, even from this application.
    text.setText(essay.toString(QUuid::WithoutBraces));
    EXPECT_FALSE(FolderDrop::accepts(text, true));
    bool taken = true;
    EXPECT_TRUE(drops.land(text, true, drops.essays.id, &taken).isEmpty());
    EXPECT_FALSE(taken);
    EXPECT_EQ(drops.host.project("Alpha").folder(essay), std::nullopt);
}

TEST(FolderDrop, ADropOutlivingItsHostReachesNothing) {
    Drops drops;
    QMimeData mime;
    mime.setUrls({drops.at("a.md")});
    auto gone = std::make_unique<test::LibraryPageHost>();
    EXPECT_TRUE(FolderDrop::land(mime, false, *gone, drops.alpha.id, std::nullopt));
    // The host goes after the drop was taken but before the loop turns, so the waiting call must
    // find that it is gone.
    gone.reset();
    QCoreApplication::processEvents();
}

} // namespace
