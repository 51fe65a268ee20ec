/*
 * Builds a second ProjectsModel over the running app's store, clock, hub, notices and highlights,
 * with a deleting hook that only notes the ids it gets. One case then deletes a project twice
 * over, without and with a project for its documents to move to, and compares what reached the
 * hook.
 */
#include "ShellTestSupport.h"

#include "projects/ProjectsModel.h"

namespace lumera::testing {
namespace {

// The projects model stands on its parts alone: deleting the documents of a deleted project
// is the deleting hook's, whatever stands behind it.
class ProjectsOnTheirParts : public ShellTest {
protected:
    std::unique_ptr<ProjectsModel> makeProjects() {
        // The hooks hold the fixture's `this`, so the model must end before the fixture does.
        return std::make_unique<ProjectsModel>(ProjectsModel::Parts{
            app->store(), app->clock(), hub, app->notices(), app->highlights(),
            [this]() -> LibraryModel& { return app->library(); },
            [this](QUuid id) -> QCoro::Task<> {
                handedToDelete.push_back(id);
                co_return;
            }});
    }
    std::vector<QUuid> handedToDelete;
};

TEST_F(ProjectsOnTheirParts, ADeletedProjectHandsItsDocumentsToTheHookUnlessTheyMove) {
    wait(app->start());
    auto projects = makeProjects();
    int changes = 0;
    QObject::connect(projects.get(), &ProjectsModel::projectsChanged, [&] { ++changes; });
    // This model keeps its own list, apart from the app's, and has to load it before front() can
    // be read.
    wait(projects->reloadProjects());
    EXPECT_EQ(changes, 1);
    const QUuid keeper = projects->projects().front().id;

    for (const bool moving : {false, true}) {
        // The list belongs to the fixture and would carry the first round's id into the second.
        handedToDelete.clear();
        const Project doomed = wait(projects->makeProject(QStringLiteral("Doomed")));
        const auto added = wait(app->library().add(text("A page of a doomed project."), doomed.id));
        // The document was added through the app's library, so this model sees it only after a
        // reload.
        wait(projects->reloadProjects());
        const auto movingTo = moving ? std::optional<QUuid>(keeper) : std::nullopt;
        wait(projects->deleteProject(doomed.id, movingTo));

        EXPECT_FALSE(projects->project(doomed.id)) << moving;
        EXPECT_EQ(handedToDelete, moving ? std::vector<QUuid>{}
                                         : std::vector<QUuid>{added.entry.document.id})
            << moving;
        if (moving) {
            EXPECT_EQ(Project::home(added.entry.document.id, projects->projects())->id, keeper);
        }
    }
}

} // namespace
} // namespace lumera::testing
