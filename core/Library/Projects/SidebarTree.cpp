#include "Library/Projects/SidebarTree.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// What one level of a project holds besides folders, in filing order.
struct Level {
    std::vector<const ProjectPage*> pages; // top-level pages only
    std::vector<QUuid> documents;
};

struct Contents {
    Level top;
    QHash<QUuid, Level> inFolder;
    QHash<QUuid, std::vector<QUuid>> nested; // top-level page id to its nested pages' documents

    Level& at(const std::optional<QUuid>& folder) { return folder ? inFolder[*folder] : top; }
};

Contents sorted(const Project& project) {
    Contents contents;
    for (const ProjectPage& page : project.pages) {
        if (page.parentID)
            contents.nested[*page.parentID].push_back(page.documentID);
        else
            contents.at(page.folderID).pages.push_back(&page);
    }
    for (const ProjectSource& source : project.sources)
        if (auto document = source.documentID())
            contents.at(source.folderID).documents.push_back(*document);
    return contents;
}

class Builder {
public:
    Builder(const Project& project, const std::vector<QUuid>& runs)
        : project_(project), runs_(runs), contents_(sorted(project)) {}

    std::vector<SidebarTree::Node> level(const std::optional<QUuid>& folder) {
        std::vector<SidebarTree::Node> nodes;
        for (const ProjectFolder& child : project_.children(folder)) {
            // A folder is laid out once: duplicated ids or a loop of parents in a damaged
            // library cannot make the tree endless.
            if (laidOut_.contains(child.id)) continue;
            laidOut_.insert(child.id);
            nodes.push_back(SidebarTree::Node::folder(child.id, level(child.id)));
        }
        if (!folder)
            for (const QUuid& run : runs_)
                nodes.push_back(SidebarTree::Node::row(run));
        const Level* here = folder ? findLevel(*folder) : &contents_.top;
        if (!here) return nodes;
        for (const ProjectPage* page : here->pages) {
            std::vector<SidebarTree::Node> nested;
            if (auto found = contents_.nested.constFind(page->id); found != contents_.nested.cend())
                for (const QUuid& document : *found)
                    nested.push_back(SidebarTree::Node::row(document));
            nodes.push_back(SidebarTree::Node::row(page->documentID, std::move(nested)));
        }
        for (const QUuid& document : here->documents)
            nodes.push_back(SidebarTree::Node::row(document));
        return nodes;
    }

private:
    const Level* findLevel(const QUuid& folder) const {
        auto found = contents_.inFolder.constFind(folder);
        return found == contents_.inFolder.cend() ? nullptr : &*found;
    }

    const Project& project_;
    const std::vector<QUuid>& runs_;
    Contents contents_;
    QSet<QUuid> laidOut_;
};

void walk(const std::vector<SidebarTree::Node>& nodes, const QUuid& project, qint64 depth,
          const QSet<QUuid>& folded, std::vector<SidebarTree::Row>& rows) {
    for (const SidebarTree::Node& node : nodes) {
        if (node.kind == SidebarTree::Node::Kind::row) {
            rows.push_back(SidebarTree::Row::inProject(project, node.id, depth));
            walk(node.children, project, depth + 1, folded, rows);
        } else {
            rows.push_back(SidebarTree::Row::folder(project, node.id, depth));
            if (!folded.contains(node.id)) walk(node.children, project, depth + 1, folded, rows);
        }
    }
}

} // namespace

SidebarTree::Project::Project(const lumera::Project& project, const std::vector<QUuid>& runs)
    : id(project.id), nodes(Builder(project, runs).level(std::nullopt)) {}

SidebarTree::SidebarTree(const std::vector<Project>& projects, const QSet<QUuid>& open,
                         const QSet<QUuid>& folded) {
    for (const Project& project : projects) {
        rows.push_back(Row::project(project.id));
        if (open.contains(project.id)) walk(project.nodes, project.id, 1, folded, rows);
    }
}

double SidebarTree::width(double window) {
    const double x = (window - 960) / 272;
    if (x <= 0) return narrowest;
    return std::round(narrowest + (widest - narrowest) * std::min(1.0, x));
}

} // namespace lumera
