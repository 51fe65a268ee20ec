// Every list of the library follows a change of it at once, whichever road stored the
// change: the projects, the sidebar's tree, the project page and the agents' lists.

#include "AppTestSupport.h"
#include "agents/AgentLink.h"
#include "hub/HubController.h"
#include "hub/HubModel.h"
#include "hub/HubProjectHost.h"
#include "hub/HubSidebarHost.h"
#include "project/PageRowLabels.h"
#include "shell/AppDesktopHost.h"
#include "sidebar/SidebarTreeModel.h"

#include <QDir>
#include <QUrl>

namespace lumera::testing {
namespace {

// The sidebar, its tree and the page are built once the project exists and is open, so they are in
// place before a test changes the library. A test then changes it by one road and reads what each
// list holds.
class LibraryListsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A fatal failure in the base setup returns only from that function, so without this check
        // the lines below would go on with an app that may not have been made.
        if (HasFatalFailure()) return;
        const auto made = wait(app->model().projects().addProject(QStringLiteral("Field notes")));
        ASSERT_TRUE(made);
        field = *made;
        hub().setOpenProjects({field.id});
        showField();
        sidebar.emplace(hub(), app->hub(), nullptr);
        tree.emplace(*sidebar);
        page.emplace(hub(), app->hub(), nullptr);
    }
    // Goes backwards through the building: the tree was made from the sidebar, and both hosts from
    // the app's hub, so the app goes last. Resetting an empty optional does nothing, so this also
    // holds when the setup stopped early.
    void TearDown() override {
        page.reset();
        tree.reset();
        sidebar.reset();
        app.reset();
    }

    HubModel& hub() { return app->hub().model(); }
    void showField() { hub().go(HubPlace::project(field.id)); }
    QString write(const QString& name, const QString& words) {
        const QString path = folder.filePath(name);
        // QFile does not make missing folders, and names such as "shelf1/Alpha.md" carry one.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // An ASSERT would not compile here, because it returns nothing from a function that must
        // return a path. The file is closed, and its bytes written out, as it leaves scope, before
        // the caller uses the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(words.toUtf8());
        return path;
    }
    // Gives the first row with the title, so titles within a test must differ. A title not listed
    // yet gives nothing, which lets callers ask again.
    std::optional<QUuid> listedAs(const QString& title) {
        for (const auto& row : app->model().library().items())
            if (row.title == title) return row.id;
        return std::nullopt;
    }
    // Whether every title is a document of the project in the projects model.
    bool filedInField(const QStringList& titles) {
        for (const QString& title : titles) {
            const auto id = listedAs(title);
            // Not being listed yet is an answer, not a failure, so this can be polled by settle
            // while an import is still running.
            if (!id) return false;
            const auto home = Project::home(*id, app->model().projects().projects());
            if (!home || home->id != field.id) return false;
        }
        return true;
    }
    // A page with no listing gives an empty list, so a check for a title then fails instead of
    // reading an absent listing.
    QStringList pageTitles() {
        QStringList titles;
        if (const auto shown = page->listing())
            for (const auto& row : shown->rows)
                titles << row.title();
        return titles;
    }

    // Only the id of this copy is used, so it need not follow later changes to the project, such
    // as documents filed in it.
    Project field;
    std::optional<HubSidebarHost> sidebar;
    std::optional<SidebarTreeModel> tree;
    std::optional<HubProjectHost> page;
};

// Several files at a time, by each road that takes them: they land in the project the hub
// shows, as a single file does, and every list shows them without a reload.
TEST_F(LibraryListsTest, FilesAddedSeveralAtATimeShowInTheOpenProjectEverywhere) {
    struct Road {
        const char* name;
        QStringList titles;
        std::function<void(const std::vector<QString>&)> take;
        // When true, the road is handed the folder that holds the files and has to find them
        // there.
        bool asFolder;
    };
    const Road roads[] = {
        {"Import File… with two files",
         {"Alpha", "Beta"},
         [&](const auto& files) { app->model().opening().importFiles(files); },
         false},
        {"Import Folder…",
         {"Gamma", "Delta"},
         [&](const auto& files) { app->model().bulk().queueImports(files); },
         true},
        {"files handed to the program",
         {"Epsilon", "Zeta"},
         [&](const auto& files) {
             QList<QUrl> urls;
             for (const QString& file : files)
                 urls << QUrl::fromLocalFile(file);
             app->desktop().openFiles(urls);
         },
         false},
    };
    // Gives each road a folder of its own. The folder import, second in the list, takes shelf2 and
    // so finds Gamma and Delta but not the Alpha and Beta of shelf1.
    int shelf = 0;
    for (const Road& road : roads) {
        // New documents go to the project the hub shows, and the road before may have left the hub
        // at another place.
        showField();
        std::vector<QString> files;
        ++shelf;
        for (const QString& title : road.titles)
            files.push_back(write(QStringLiteral("shelf%1/%2.md").arg(shelf).arg(title),
                                  "# " + title + "\n\nThe words of " + title + ".\n"));
        road.take(road.asFolder ? std::vector<QString>{QFileInfo(files.front()).absolutePath()}
                                : files);

        // Both halves are needed: the run alone could look finished before it has begun, and the
        // titles alone could be filed while it still works.
        EXPECT_TRUE(settle([&] {
            return filedInField(road.titles) && !app->model().bulk().running();
        })) << road.name
            << ": filed in the open project as the projects model has them";
        // The import may have brought a document to the front, and the page's rows are read below
        // for the project.
        showField();
        for (const QString& title : road.titles) {
            const auto id = listedAs(title);
            ASSERT_TRUE(id) << road.name;
            EXPECT_GE(tree->rowOf(SidebarLine::Kind::document, *id), 0)
                << road.name << ", the tree: " << title.toStdString();
            EXPECT_TRUE(pageTitles().contains(title))
                << road.name << ", the page: " << title.toStdString();
            // The agents hold their own list of projects, so the home is worked out again from
            // theirs instead of the projects model's.
            const auto agentsSee = Project::home(*id, app->model().agents().projects());
            EXPECT_TRUE(agentsSee && agentsSee->id == field.id)
                << road.name << ", the agents: " << title.toStdString();
        }
    }
}

// Rows read on the pool come back in any order: one read before the reader's place was saved
// that comes back after it does not put the list back.
TEST_F(LibraryListsTest, ARowReadBeforeASaveDoesNotUndoItWhenItComesLast) {
    const QString path = write("tides.md", "# Tides\n\n" + taggedWords("Tides", 400) + "\n");
    app->model().bulk().queueImports({path});
    ASSERT_TRUE(settle([&] { return filedInField({"Tides"}) && !app->model().bulk().running(); }));
    const QUuid id = *listedAs("Tides");
    LibraryStore& store = app->model().store();
    // Kept as the late row: it is read before the place moves to 40 and offered to the list
    // afterwards.
    const std::optional<LibrarySummary> before = store.summary(id);
    ASSERT_TRUE(before);
    auto entry = store.loadEntry(id);
    ASSERT_TRUE(entry);
    entry->position = 40;
    // The place goes straight to the store and the rows are handed to the model by hand below, so
    // the test decides the order in which they arrive.
    store.save(*entry);
    const std::optional<LibrarySummary> after = store.summary(id);
    ASSERT_TRUE(after && after->position == 40);

    // A missing row gives -1, which cannot be mistaken for a document at its beginning.
    const auto listedPosition = [&] {
        const auto& items = app->model().library().items();
        const auto row = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == id; });
        return row == items.end() ? -1 : row->position;
    };
    app->model().library().update(*after);
    EXPECT_EQ(listedPosition(), 40);
    app->model().library().update(*before);
    EXPECT_EQ(listedPosition(), 40) << "the earlier read came last and was let go";
    // The list can also become newer through a reload, with no single row handed in, so the old
    // row is offered once more after one.
    wait(app->model().library().reload());
    app->model().library().update(*before);
    EXPECT_EQ(listedPosition(), 40) << "nor does it undo the list read after it";
}

// Opening a document dates its row, and reading in it counts it as read on the page.
TEST_F(LibraryListsTest, OpeningAndReadingShowOnThePageAtOnce) {
    const QString path = write("tides.md", "# Tides\n\n" + taggedWords("Tides", 400) + "\n");
    app->model().bulk().queueImports({path});
    ASSERT_TRUE(settle([&] { return filedInField({"Tides"}) && !app->model().bulk().running(); }));
    const QUuid id = *listedAs("Tides");
    const Calendar calendar = Calendar::current();
    // The words for a missing row keep it apart from a listed row whose cell is empty, which is
    // what a document never opened shows.
    const auto openedCell = [&] {
        const auto shown = page->listing();
        const auto* row = shown ? shown->row(id) : nullptr;
        return row ? PageRowLabels::opened(*row, app->model().clock()(), calendar)
                   : QStringLiteral("not listed");
    };
    EXPECT_EQ(openedCell(), QString());
    EXPECT_EQ(page->listing()->summaryLine(), "1 document");

    wait(app->model().opening().openInFront(id));
    auto tab = hub().tab(id);
    ASSERT_TRUE(tab);
    // Opening put the document in front, so the hub goes back to the project before the page is
    // read.
    showField();
    EXPECT_TRUE(settle([&] { return openedCell() == "Today"; })) << openedCell().toStdString();

    // Moving to 40 and saving is what turns "1 document" into "1 document · 1 reading".
    tab->session().go(40);
    tab->save();
    const bool shown =
        settle([&] { return page->listing()->summaryLine() == "1 document · 1 reading"; });
    EXPECT_TRUE(shown) << page->listing()->summaryLine().value_or("none").toStdString();
    if (!shown) {
        // Where the place got to: the store, the library's row, or neither.
        const auto listed = std::find_if(app->model().library().items().begin(),
                                         app->model().library().items().end(),
                                         [&](const LibrarySummary& row) { return row.id == id; });
        // The values show where the place stopped: stored at 40 but listed at 0 means the row was
        // not refreshed, a count above 0 means a save has not ended, and -1 means the row is gone.
        ADD_FAILURE() << "saves under way " << app->model().library().savesUnderway()
                      << ", listed at "
                      << (listed != app->model().library().items().end() ? listed->position : -1)
                      << ", stored at " << app->model().store().loadEntry(id)->position
                      << ", notice: "
                      << app->model().notices().notice().value_or("none").toStdString();
    }
}

} // namespace
} // namespace lumera::testing
