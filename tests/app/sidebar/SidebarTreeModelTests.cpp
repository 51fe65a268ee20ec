// The sidebar's tree model on a real library: the order of its lines, what folding and a
// missing document leave out, the counts, and what drops of rows and files do.

#include "LibraryHost.h"
#include "Library/Projects/ProjectError.h"
#include "sidebar/RowDrag.h"
#include "sidebar/SidebarTreeModel.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lumera::test {
namespace {

// Exercises SidebarTreeModel without a view, on a library that a LibraryHost builds through its
// store. The fixture files its documents and reloads the host before it creates the model; later
// changes reach the model through host setters, a reload or the treeChanged signal. Drops enter
// through dropMimeData, as a view would send them, and their effect is read back from the host:
// its project list, its open and folded sets, its notices and its log of calls. Rows shift
// whenever lines come or go, so tests find them by id.
Date day() { return Date::fromUnixSeconds(1'700'000'000); }

// Alpha: Essays (Drafts inside it) and Letters, a document at each level; Beta, empty.
struct TreeModel : ::testing::Test {
    // Has to stay the first member: the initialisers below call its store, and they run in
    // declaration order.
    LibraryHost host;
    Project alpha = host.store->createProject("Alpha", 0, day());
    Project beta = host.store->createProject("Beta", 1, Date::fromUnixSeconds(1'700'000'100));
    ProjectFolder essays = host.store->createFolder("Essays", alpha.id, std::nullopt, day());
    ProjectFolder drafts = host.store->createFolder("Drafts", alpha.id, essays.id, day());
    ProjectFolder letters = host.store->createFolder("Letters", alpha.id, std::nullopt, day());
    QUuid top = host.addDocument("Top", alpha.id);
    QUuid inEssays = host.addDocument("In essays", alpha.id);
    QUuid inDrafts = host.addDocument("In drafts", alpha.id);
    // Declared last so that it is destroyed before the host it was built on. It is made in SetUp,
    // not here, because the documents must be filed first.
    std::unique_ptr<SidebarTreeModel> model;

    void SetUp() override {
        host.store->moveDocument(inEssays, alpha.id, essays.id);
        host.store->moveDocument(inDrafts, alpha.id, drafts.id);
        // Only Alpha is opened. Beta stays closed, so it gives the tests a project line that does
        // not depend on its contents.
        host.open = {alpha.id};
        host.reload();
        model = std::make_unique<SidebarTreeModel>(host);
    }

    // "title@depth" for every line, in order.
    QStringList shown() const {
        QStringList lines;
        for (const SidebarLine& line : model->lines())
            lines << QStringLiteral("%1@%2").arg(line.title).arg(line.depth);
        return lines;
    }
    // Gives -1 for an id that has no line at present, such as anything inside a folded folder or a
    // closed project.
    int rowOf(const QUuid& id) const {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->line(row).id == id) return row;
        return -1;
    }
    // Takes ownership of the payload and frees it on return, so a caller must finish with it
    // beforehand. Row and column -1 are Qt's way of saying the drop landed on the item itself and
    // not between two items.
    bool drop(QMimeData* mime, const QUuid& onto) {
        std::unique_ptr<QMimeData> owned(mime);
        return model->dropMimeData(mime, Qt::CopyAction, -1, -1, model->index(rowOf(onto)));
    }
    static QMimeData* rows(const std::vector<QUuid>& ids) { return RowDrag::payload(ids); }
};

TEST_F(TreeModel, LinesFollowTheTreeFoldersFirstThenDocumentsEachAtItsDepth) {
    // Depth first, with subfolders ahead of documents: Drafts and its document come before "In
    // essays", although both Drafts and "In essays" are at depth 2.
    EXPECT_EQ(shown(), QStringList({"Alpha@0", "Essays@1", "Drafts@2", "In drafts@3", "In essays@2",
                                    "Letters@1", "Top@1", "Beta@0"}));
    // A folded folder keeps its line and hides what it holds; a closed project shows alone.
    host.setFoldedFolders({essays.id});
    EXPECT_EQ(shown(), QStringList({"Alpha@0", "Essays@1", "Letters@1", "Top@1", "Beta@0"}));
    host.setOpenProjects({});
    EXPECT_EQ(shown(), QStringList({"Alpha@0", "Beta@0"}));
}

TEST_F(TreeModel, ADocumentTheLibraryNoLongerListsDrawsNoLine) {
    // Only the host's list of items loses the document. The store's project still files it in
    // Drafts, and that mismatch is what the model has to cope with.
    std::erase_if(host.items, [&](const LibrarySummary& item) { return item.id == inDrafts; });
    emit host.treeChanged();
    EXPECT_FALSE(shown().contains("In drafts@3"));
    EXPECT_TRUE(shown().contains("Drafts@2")) << "its folder stays";
}

TEST_F(TreeModel, BranchesCountTheDocumentsBelowThemAndHoldWhatTheyContain) {
    // Finds the row anew at each call and returns a copy of the line, so it goes on working after
    // the reload further down. The id must have a line on show.
    const auto line = [&](const QUuid& id) { return model->line(rowOf(id)); };
    // Top, "In essays" and "In drafts" make 3. Essays counts the last two, and Drafts only its
    // own.
    EXPECT_EQ(line(alpha.id).count, 3);
    EXPECT_TRUE(line(alpha.id).holds);
    EXPECT_EQ(line(essays.id).count, 2) << "a folder counts its subfolders' documents";
    EXPECT_EQ(line(drafts.id).count, 1);
    EXPECT_EQ(line(letters.id).count, 0);
    EXPECT_FALSE(line(letters.id).holds);
    EXPECT_FALSE(line(beta.id).holds);
    EXPECT_EQ(line(essays.id).accessibleText(), "Essays, 2");
    // A count of zero is left out of the spoken text, so there is no "Letters, 0".
    EXPECT_EQ(line(letters.id).accessibleText(), "Letters");
    EXPECT_EQ(line(top).accessibleText(), "Top, Unread");
    // A folder whose only content is an empty subfolder holds it, with no count.
    const auto empty = host.store->createFolder("Empty", alpha.id, letters.id, day());
    host.reload();
    EXPECT_TRUE(line(letters.id).holds);
    EXPECT_EQ(line(letters.id).count, 0);
    EXPECT_EQ(line(empty.id).depth, 2);
}

TEST_F(TreeModel, TheMarkedLineFollowsThePlace) {
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    host.setPlace({SidebarHost::Place::Kind::folder, drafts.id});
    EXPECT_EQ(changed.count(), 1);
    // Walks all the rows, not just the expected one, so a second marked line would be caught too.
    for (int row = 0; row < model->rowCount(); ++row)
        EXPECT_EQ(model->data(model->index(row), SidebarTreeModel::OnRole).toBool(),
                  model->line(row).id == drafts.id);
    host.setPlace({SidebarHost::Place::Kind::tab, top});
    EXPECT_TRUE(model->data(model->index(rowOf(top)), SidebarTreeModel::OnRole).toBool());
    // Only the document's own line is marked, not that of the project which holds it.
    EXPECT_FALSE(model->data(model->index(rowOf(alpha.id)), SidebarTreeModel::OnRole).toBool());
}

TEST_F(TreeModel, ClicksGoToBranchesOpenDocumentsAndTheChevronFolds) {
    model->activate(rowOf(alpha.id));
    model->activate(rowOf(drafts.id));
    model->activate(rowOf(top));
    EXPECT_EQ(host.calls, QStringList({"project " + alpha.id.toString(), "folder " + drafts.id.toString(),
                                       "open " + top.toString()}));
    // One call toggles: the first folds Essays and the second unfolds it. On a project's line the
    // same call takes the project out of the open set, which leaves only its own line.
    model->fold(rowOf(essays.id));
    EXPECT_TRUE(host.folded.contains(essays.id));
    model->fold(rowOf(essays.id));
    EXPECT_FALSE(host.folded.contains(essays.id));
    model->fold(rowOf(alpha.id));
    EXPECT_FALSE(host.open.contains(alpha.id));
    EXPECT_EQ(shown(), QStringList({"Alpha@0", "Beta@0"}));
}

TEST_F(TreeModel, ADocumentDroppedOnAFolderIsFiledThereAndTheTargetOpens) {
    host.open = {};
    host.folded = {letters.id};
    host.reload();
    // Letters needs a line before anything can land on it, so its project is opened again while
    // the folder itself stays folded. Assigning the field emits nothing, which is why the signal
    // is sent by hand.
    host.open = {alpha.id, beta.id};
    emit host.treeChanged();
    ASSERT_TRUE(drop(rows({top}), letters.id));
    EXPECT_EQ(Project::home(top, host.projectList)->folder(top), letters.id);
    EXPECT_FALSE(host.folded.contains(letters.id)) << "the target folder unfolds";
    EXPECT_TRUE(shown().contains("Top@2"));

    // Onto another project's row: its top level, and that project opens.
    host.open = {alpha.id};
    // A project's line shows even while the project is closed, so Beta can be a target without
    // being open.
    ASSERT_TRUE(drop(rows({top}), beta.id));
    EXPECT_EQ(Project::home(top, host.projectList)->id, beta.id);
    EXPECT_TRUE(host.open.contains(beta.id));
    EXPECT_TRUE(host.notices.isEmpty());
}

// The store's folder rules, reached through a drop: a folder never enters its own subtree
// nor nests below the third level; a refused move still opens the target.
TEST_F(TreeModel, FolderDropsKeepTheThreeLevelRuleAndSayWhyWhenRefused) {
    const auto outer = host.store->createFolder("Outer", beta.id, std::nullopt, day());
    const auto inner = host.store->createFolder("Inner", beta.id, outer.id, day());
    // The two new folders exist only in the store until the host reloads, and the drops look for
    // their lines.
    host.reload();

    struct Case {
        const char* name;
        QUuid moved;
        QUuid onto;
        bool refused;
    };
    // Drafts is on the second level. Outer brings Inner with it, which would put them on levels
    // three and four, so it is refused; Inner alone lands on level three and fits. The order
    // matters: were Inner moved out first, Outer would be a single level and no longer too deep.
    const Case cases[] = {
        {"into its own subfolder", essays.id, drafts.id, true},
        {"two levels under a second-level folder", outer.id, drafts.id, true},
        {"one level under a second-level folder", inner.id, drafts.id, false},
    };
    // Returns nullopt both for a top-level folder and for an unknown id. Neither equals a target's
    // id, so the comparison below reads both as "not moved there".
    const auto parentOf = [&](const QUuid& folder) -> std::optional<QUuid> {
        for (const Project& project : host.projectList)
            for (const ProjectFolder& each : project.folders)
                if (each.id == folder) return each.parentID;
        return std::nullopt;
    };
    for (const Case& c : cases) {
        host.notices.clear();
        // Folded again for each case, so the unfolding checked at the end is the work of that
        // case's drop and not of an earlier one.
        host.folded = {drafts.id};
        ASSERT_TRUE(drop(rows({c.moved}), c.onto)) << c.name;
        EXPECT_EQ(host.notices.size(), c.refused ? 1 : 0) << c.name;
        EXPECT_EQ(parentOf(c.moved) == c.onto, !c.refused) << c.name;
        if (c.moved == outer.id) {
            EXPECT_EQ(host.notices.value(0), ProjectError::sentence(ProjectError::Case::foldersTooDeep));
        }
        EXPECT_FALSE(host.folded.contains(drafts.id)) << c.name << ": the target unfolds even when refused";
    }
    // The accepted move is the one that shows: Inner now stands in Drafts at depth 3, ahead of the
    // document there because folders come first.
    EXPECT_EQ(shown().mid(0, 5), QStringList({"Alpha@0", "Essays@1", "Drafts@2", "Inner@3", "In drafts@3"}));
}

TEST_F(TreeModel, AFolderDroppedOnItselfDoesNothingAtAll) {
    // Emptied so that a drop which opened its target's project would show up in the set. The true
    // result below says only that the drop was handled, not that anything moved.
    host.open = {};
    ASSERT_TRUE(drop(rows({essays.id}), essays.id));
    EXPECT_TRUE(host.notices.isEmpty());
    EXPECT_TRUE(host.open.isEmpty()) << "no project opens";
}

// Only the application's own drag moves rows: text that holds ids is not taken.
TEST_F(TreeModel, PlainTextHoldingIdsIsNeverTaken) {
    auto* text = new QMimeData;
    text->setText(RowDrag::text({top}));
    const QModelIndex folder = model->index(rowOf(letters.id));
    // Asked before the drop, because the helper frees the payload.
    EXPECT_FALSE(model->canDropMimeData(text, Qt::CopyAction, -1, -1, folder));
    EXPECT_FALSE(drop(text, letters.id));
    EXPECT_EQ(Project::home(top, host.projectList)->folder(top), std::nullopt);
    // This payload is a genuine row drag, so here it is the target that gets it refused.
    const std::unique_ptr<QMimeData> own(rows({top}));
    EXPECT_FALSE(model->canDropMimeData(own.get(), Qt::CopyAction, -1, -1,
                                        model->index(rowOf(inEssays))))
        << "document lines take no drops";
}

TEST_F(TreeModel, DroppedFilesAreImportedIntoAFolderAndFoldersGoToTheProject) {
    const QString base = host.folder.filePath("drops");
    QDir().mkpath(base + "/linked");
    for (const char* name : {"a.md", "b.md", "c.md"}) {
        QFile file(base + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Names that start with "https:" become web addresses and the rest become files under the
    // drops folder. The payload is handed to the drop helper, which frees it.
    const auto urls = [&](const QStringList& names) {
        auto* mime = new QMimeData;
        QList<QUrl> list;
        for (const QString& name : names)
            list << (name.startsWith("https:") ? QUrl(name) : QUrl::fromLocalFile(base + "/" + name));
        mime->setUrls(list);
        return mime;
    };
    ASSERT_TRUE(drop(urls({"a.md", "b.md", "c.md"}), letters.id));
    ASSERT_TRUE(drop(urls({"linked", "https://example.org/page"}), letters.id));
    ASSERT_TRUE(drop(urls({"a.md"}), alpha.id));
    const QString in = " " + letters.id.toString();
    // Files dropped on a folder are imported one by one in order. A directory goes to the
    // project's own drop handling even when it lands on a folder, as does a file dropped on the
    // project's line. The web page leaves no entry.
    EXPECT_EQ(host.calls, QStringList({"import a.md" + in, "import b.md" + in, "import c.md" + in,
                                       "project drop linked", "project drop a.md"}));
}

TEST_F(TreeModel, DraggedLinesCarryTheirIdsAndADocumentItsSourceFile) {
    const QModelIndex folder = model->index(rowOf(drafts.id));
    std::unique_ptr<QMimeData> carried(model->mimeData({folder}));
    ASSERT_TRUE(carried);
    // Ids travel in upper case and without braces, so comparing them with a plain toString would
    // fail.
    EXPECT_EQ(RowDrag::rowLines(*carried), QStringList{drafts.id.toString(QUuid::WithoutBraces).toUpper()});
    EXPECT_FALSE(carried->hasUrls());
    EXPECT_EQ(RowDrag::text({top, drafts.id}),
              top.toString(QUuid::WithoutBraces).toUpper() + "\n" +
                  drafts.id.toString(QUuid::WithoutBraces).toUpper());
    // A null result means there is nothing to drag.
    EXPECT_FALSE(model->mimeData({model->index(rowOf(alpha.id))})) << "project lines are not dragged";
    EXPECT_EQ(model->supportedDragActions(), Qt::CopyAction) << "a file manager never moves the source";

    // A document imported from a file hands that file on.
    const QString path = host.folder.filePath("source.md");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto entry = *host.store->loadEntry(top);
    entry.document.source.url = QUrl::fromLocalFile(path);
    host.store->save(entry);
    // The source is changed in the store, and the reload brings the host up to date before the
    // line is dragged.
    host.reload();
    std::unique_ptr<QMimeData> document(model->mimeData({model->index(rowOf(top))}));
    ASSERT_TRUE(document && document->hasUrls());
    EXPECT_EQ(document->urls().front().toLocalFile(), path);
}

} // namespace
} // namespace lumera::test
