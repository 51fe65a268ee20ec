#pragma once

// The library sidebar as one flat list of rows with an indentation depth, worked out from
// the projects, the projects the reader opened and the folders the reader folded. Pure:
// the caller builds a new tree from its current inputs whenever it needs the rows.

#include "Library/Projects/Project.h"

#include <QSet>
#include <QUuid>
#include <variant>
#include <vector>

namespace lumera {

struct SidebarTree {
    static constexpr double narrowest = 224;
    static constexpr double widest = 264;

    struct Row {
        struct Project {
            QUuid project;
            friend bool operator==(const Project&, const Project&) = default;
        };
        struct Folder {
            QUuid project;
            QUuid id; // the ProjectFolder's
            qint64 depth = 1;
            friend bool operator==(const Folder&, const Folder&) = default;
        };
        struct InProject {
            QUuid project;
            QUuid id; // the library document's
            qint64 depth = 1;
            friend bool operator==(const InProject&, const InProject&) = default;
        };

        std::variant<Project, Folder, InProject> value;

        static Row project(const QUuid& project) { return Row{Project{project}}; }
        static Row folder(const QUuid& project, const QUuid& id, qint64 depth) {
            return Row{Folder{project, id, depth}};
        }
        static Row inProject(const QUuid& project, const QUuid& id, qint64 depth) {
            return Row{InProject{project, id, depth}};
        }

        friend bool operator==(const Row&, const Row&) = default;
    };

    // A project's contents in display order: folders, or rows of documents.
    struct Node {
        enum class Kind { folder, row };

        Kind kind = Kind::row;
        QUuid id; // a folder's id, or a document's (never a page's own id)
        std::vector<Node> children;

        static Node folder(const QUuid& id, std::vector<Node> children = {}) {
            return Node{Kind::folder, id, std::move(children)};
        }
        static Node row(const QUuid& id, std::vector<Node> children = {}) {
            return Node{Kind::row, id, std::move(children)};
        }

        friend bool operator==(const Node&, const Node&) = default;
    };

    struct Project {
        QUuid id;
        std::vector<Node> nodes; // the top level

        Project(QUuid id, std::vector<Node> nodes) : id(id), nodes(std::move(nodes)) {}
        // At each level the folders in natural order, then (at the top only) the runs, then
        // the pages as filed, each followed by its nested pages, then the plain documents.
        Project(const lumera::Project& project, const std::vector<QUuid>& runs);

        friend bool operator==(const Project&, const Project&) = default;
    };

    std::vector<Row> rows;

    // Projects in the order the sidebar shows them. A closed project gives its own row
    // alone; a folded folder gives its row and nothing inside it.
    SidebarTree(const std::vector<Project>& projects, const QSet<QUuid>& open,
                const QSet<QUuid>& folded);

    // 224 up to a 960-point window, growing to 264 at 1232 points, rounded.
    static double width(double window);

    friend bool operator==(const SidebarTree&, const SidebarTree&) = default;
};

} // namespace lumera

template <> struct std::hash<lumera::SidebarTree::Row> {
    // The case number, the project, then the id and depth of the two other cases.
    std::size_t operator()(const lumera::SidebarTree::Row& row) const noexcept {
        using Row = lumera::SidebarTree::Row;
        if (const auto* project = std::get_if<Row::Project>(&row.value))
            return lumera::Hashing::of(std::size_t(0), project->project);
        if (const auto* folder = std::get_if<Row::Folder>(&row.value))
            return lumera::Hashing::of(std::size_t(1), folder->project, folder->id, folder->depth);
        const auto& line = std::get<Row::InProject>(row.value);
        return lumera::Hashing::of(std::size_t(2), line.project, line.id, line.depth);
    }
};

template <> struct std::hash<lumera::SidebarTree::Node> {
    std::size_t operator()(const lumera::SidebarTree::Node& node) const noexcept {
        std::size_t seed = lumera::Hashing::of(node.kind, node.id, node.children.size());
        for (const auto& child : node.children)
            lumera::Hashing::combine(seed, (*this)(child));
        return seed;
    }
};
