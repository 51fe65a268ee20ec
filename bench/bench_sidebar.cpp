// The sidebar of a large library: 200 projects holding 2,000 documents in all, every project
// open, worked out from the projects each time as the hub does. Target: under 20 ms.
// Prints the best of five runs in milliseconds.

#include "Library/Projects/SidebarTree.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace lumera;

namespace {

constexpr int projectCount = 200;
constexpr int documentsPerProject = 10;

// Folders two levels deep with numbered names, pages with nested pages, plain documents.
Project sample(int index) {
    Project project{
        QUuid::createUuid(), "Project " + QString::number(index), 0, Date{}, {}, {}, {}};
    for (int f = 0; f < 4; ++f) {
        std::optional<QUuid> parent;
        if (f == 3) parent = project.folders[0].id;
        project.folders.push_back(ProjectFolder{
            QUuid::createUuid(), "Week " + QString::number(12 - f), parent, Date{double(f)}});
    }
    for (int d = 0; d < documentsPerProject; ++d) {
        std::optional<QUuid> folder;
        if (d % 3 != 0) folder = project.folders[std::size_t(d % 4)].id;
        if (d < 4) {
            std::optional<QUuid> parent;
            if (d == 1) parent = project.pages[0].id, folder = project.pages[0].folderID;
            project.pages.push_back(ProjectPage{QUuid::createUuid(), QUuid::createUuid(), parent,
                                                Date{double(d)}, folder});
        } else {
            project.sources.push_back(ProjectSource{
                QUuid::createUuid(), ProjectSource::Kind::document(QUuid::createUuid()), "",
                Date{double(d)}, folder});
        }
    }
    return project;
}

} // namespace

int main() {
    std::vector<Project> projects;
    QSet<QUuid> open;
    for (int i = 0; i < projectCount; ++i) {
        projects.push_back(sample(i));
        open.insert(projects.back().id);
    }
    double best = 1e9;
    std::size_t rowCount = 0;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<SidebarTree::Project> trees;
        trees.reserve(projects.size());
        for (const Project& project : projects)
            trees.emplace_back(project, std::vector<QUuid>{});
        SidebarTree tree(trees, open, {});
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        rowCount = tree.rows.size();
    }
    std::printf("sidebar of %d projects, %d documents, %zu rows: %.2f ms (target 20 ms)\n",
                projectCount, projectCount * documentsPerProject, rowCount, best * 1000);
    return 0;
}
