// The sidebar's tree model and view on a library of 10,000 documents in 200 projects, every
// project open, as the window pays for them on the main thread:
//   - the lines made from the projects and the library list (each change of either);
//   - a project folded, the lines made again (each click of a chevron);
//   - a document dropped on a folder, moved and the tree drawn again;
//   - scrolling the whole tree by wheel steps, each step drawn (median and 99th percentile
//     of a step against one 60 Hz frame).
// Best of several rounds, in milliseconds, unless said.

#include "BenchSupport.h"
#include "sidebar/RowDrag.h"
#include "sidebar/SidebarHost.h"
#include "sidebar/SidebarTreeModel.h"
#include "sidebar/SidebarTreeView.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <QMimeData>
#include <cstdio>

using namespace lumera;

namespace {

// Measures the sidebar's model and view against a host that keeps its projects and documents in
// memory. fill() makes the library once, and main then times a rebuild, a fold, a drop and a
// scroll on that same host, model and view, so each stage starts from the state the one before
// left. Changes go through the host, which updates its lists and then emits treeChanged. The fold
// and drop figures hold only the work done before the timed calls return.
constexpr int projectCount = 200;
constexpr int documentsPerProject = 50;

// The lists in memory; a drop of a document moves its filing there.
class BenchHost : public SidebarHost {
public:
    std::vector<Project> list;
    std::vector<LibrarySummary> items;
    QSet<QUuid> open, folded;

    const std::vector<Project>& projects() const override { return list; }
    const std::vector<LibrarySummary>& libraryItems() const override { return items; }
    const QSet<QUuid>& openProjects() const override { return open; }
    const QSet<QUuid>& foldedFolders() const override { return folded; }
    // The set is replaced before the signal goes out, so a listener that reads openProjects() at
    // once sees the new state.
    void setOpenProjects(const QSet<QUuid>& projects) override {
        open = projects;
        emit treeChanged();
    }
    void setFoldedFolders(const QSet<QUuid>& folders) override {
        folded = folders;
        emit treeChanged();
    }
    // Nearly all the remaining answers are fixed and empty: no highlights, no renaming, no update.
    // They keep the host's own share of the measured time small.
    Place place() const override { return {}; }
    int highlightCount() const override { return 0; }
    void goToProject(const QUuid&) override {}
    void goToFolder(const QUuid&, const QUuid&) override {}
    void goToHighlights() override {}
    void goToSettings() override {}
    void goToSetup() override {}
    void openDocument(const QUuid&) override {}
    void togglePalette() override {}
    void newProject() override {}
    void newFolder(const QUuid&, const std::optional<QUuid>&) override {}
    void chooseFilesToAdd(const QUuid&, const std::optional<QUuid>&) override {}
    // Each menu is a new, empty one owned by the parent widget, which deletes it when it goes.
    QMenu* documentMenu(const LibrarySummary&, QWidget* parent) override { return new QMenu(parent); }
    QMenu* projectMenu(const Project&, QWidget* parent) override { return new QMenu(parent); }
    QMenu* folderMenu(const ProjectFolder&, const Project&, QWidget* parent) override {
        return new QMenu(parent);
    }
    QMenu* emptyMenu(QWidget* parent) override { return new QMenu(parent); }
    // Each line is read as a document id and looked up among the sources of the given project;
    // pages are not searched, and a line that matches nothing is passed over. An empty folder
    // takes the document out of its folder.
    void moveRows(const QStringList& lines, const QUuid& project,
                  const std::optional<QUuid>& folder) override {
        for (const QString& line : lines)
            for (Project& each : list)
                if (each.id == project)
                    for (ProjectSource& source : each.sources)
                        if (source.documentID() == QUuid::fromString(line)) source.folderID = folder;
        // One signal follows the whole batch, so moving several lines announces a single change.
        emit treeChanged();
    }
    void importFile(const QString&, const QUuid&, const std::optional<QUuid>&) override {}
    void dropOnProject(const QUrl&, const QUuid&) override {}
    std::optional<Renaming> renaming() const override { return std::nullopt; }
    QString renameDraft() const override { return {}; }
    void setRenameDraft(const QString&) override {}
    void setRenameFrame(const QRectF&) override {}
    void endRenaming(bool) override {}
    std::optional<int> setupTasksDone() const override { return std::nullopt; }
    void refreshAgents() override {}
    std::optional<QString> claudeCodeLabel() const override { return std::nullopt; }
    std::optional<QString> updateVersion() const override { return std::nullopt; }
    void checkForUpdates() override {}
};

// Four folders two levels deep, a few pages, the rest plain documents spread over them.
void fill(BenchHost& host) {
    bench::Sequence random;
    for (int p = 0; p < projectCount; ++p) {
        Project project{QUuid::createUuid(), "Project " + QString::number(p), p, Date{}, {}, {}, {}};
        // Folders 0 to 2 stand at the top level and folder 3 lies inside folder 0, which is
        // already in the list when its id is needed.
        for (int f = 0; f < 4; ++f)
            project.folders.push_back(ProjectFolder{QUuid::createUuid(), "Week " + QString::number(f),
                                                    f == 3 ? std::optional(project.folders[0].id) : std::nullopt,
                                                    Date{double(f)}});
        for (int d = 0; d < documentsPerProject; ++d) {
            LibrarySummary summary;
            summary.id = QUuid::createUuid();
            summary.title = QStringLiteral("Document %1 of project %2").arg(d).arg(p);
            summary.position = random.below(3) == 0 ? 10 : 0;
            // Pages and sources alike get a summary under the same id their project entry refers
            // to, so the library list holds all 10,000 documents.
            host.items.push_back(summary);
            std::optional<QUuid> folder;
            // Every third document stays outside the folders and the rest go by remainder:
            // document 5 lands in folder 1, 7 in folder 3, 8 in folder 0, while 6 has none.
            if (d % 3 != 0) folder = project.folders[std::size_t(d % 4)].id;
            // The first five documents become pages and the other 45 sources, so sources[0] is
            // document 5.
            if (d < 5)
                project.pages.push_back(ProjectPage{QUuid::createUuid(), summary.id, std::nullopt, Date{}, folder});
            else
                project.sources.push_back(ProjectSource{QUuid::createUuid(),
                                                        ProjectSource::Kind::document(summary.id), "",
                                                        Date{}, folder});
        }
        host.open.insert(project.id);
        host.list.push_back(std::move(project));
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    BenchHost host;
    fill(host);
    SidebarTreeModel model(host);
    const double build = bench::bestSeconds([&] { model.rebuild(); });
    std::printf("sidebar lines for %d documents in %d projects, %d lines: %.2f ms (goal under 30 ms)\n",
                projectCount * documentsPerProject, projectCount, model.rowCount(), build * 1000);

    const QUuid first = host.list.front().id;
    const double fold = bench::bestSeconds([&] {
        QSet<QUuid> open = host.open;
        // Each run flips the first project: the first run folds it, the next opens it again. The
        // best time is therefore that of the cheaper direction.
        if (!open.remove(first)) open.insert(first);
        host.setOpenProjects(open);
    });
    std::printf("a project folded or opened, lines made again: %.2f ms (goal under 16 ms)\n", fold * 1000);

    // The view is made only now, so the two figures above contain no work of a view.
    SidebarTreeView view(host, model);
    view.resize(240, 800);
    view.show();
    QApplication::processEvents();
    // The reference stays good because the list is not resized after fill(); a drop changes folder
    // ids in place. This is also not the project the fold test flips.
    const Project& target = host.list[1];
    int folderRow = model.rowOf(SidebarLine::Kind::folder, target.folders[1].id);
    const double drop = bench::bestSeconds([&] {
        // The remainder keeps the index between 0 and 9, well within the 45 sources: row 57 would
        // pick sources[7]. A source is taken because moveRows refiles sources only.
        const QUuid moved = target.sources[std::size_t(folderRow % 10)].documentID().value();
        std::unique_ptr<QMimeData> rows(RowDrag::payload({moved}));
        // The row is looked up afresh since an earlier drop may have shifted the lines above the
        // folder.
        folderRow = model.rowOf(SidebarLine::Kind::folder, target.folders[1].id);
        // Row and column -1 with a parent index is Qt's way of saying the drop fell on the item
        // itself, not between two items.
        model.dropMimeData(rows.get(), Qt::CopyAction, -1, -1, model.index(folderRow));
        // repaint() draws before it returns; update() would leave the drawing to the event loop,
        // outside the measured time.
        view.viewport()->repaint();
    });
    std::printf("a document dropped on a folder, moved and the tree drawn: %.2f ms (goal under 50 ms)\n",
                drop * 1000);

    // A wheel step is three lines; every step is drawn before the next, top to bottom.
    QScrollBar* bar = view.verticalScrollBar();
    // Going back to the top and handling waiting events first keeps leftover work from the drops
    // out of the first step.
    bar->setValue(0);
    QApplication::processEvents();
    std::vector<double> steps;
    // The first line's height stands for every line, and the product is used directly as a scroll
    // bar distance: 28 pixels would give steps of 84.
    const int stride = 3 * view.sizeHintForRow(0);
    // The top is already drawn, so steps begin one stride down and stop at the last full stride:
    // with a maximum of 1000 and a stride of 84, that is 11 steps ending at 924.
    for (int at = stride; at <= bar->maximum(); at += stride) {
        const auto start = std::chrono::steady_clock::now();
        bar->setValue(at);
        view.viewport()->repaint();
        steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(steps.begin(), steps.end());
    // Needs the sorted, non-empty list. With 800 steps, 0.5 reads index 400 and 0.99 index 792;
    // the min keeps a q of 1 on the last entry.
    const auto at = [&](double q) { return steps[std::min(steps.size() - 1, std::size_t(q * steps.size()))]; };
    std::printf("the tree scrolled by wheel steps, %zu steps over %d lines: median %.2f ms, p99 %.2f ms"
                " (goal under 16 ms)\n",
                steps.size(), model.rowCount(), at(0.5), at(0.99));
    return 0;
}
