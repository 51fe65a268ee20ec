#pragma once

// How the reader files the library: projects with folders nested at most three levels,
// documents filed as pages (nested one level) or as plain documents, and folders on disk
// linked to a project. The records are snapshots that the store reads whole; every change
// goes through the store, and the queries here only read.

#include "Model/Date.h"
#include "Model/Hashing.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>
#include <vector>

namespace lumera {

// A folder on disk linked to a project, as the check before linking resolved it.
struct FolderSource {
    QString path; // absolute, symbolic links resolved
    qint64 files = 0;

    // The last component of the path.
    QString name() const;

    friend bool operator==(const FolderSource&, const FolderSource&) = default;
};

struct ProjectFolder {
    // Top-level folders are at level 1; nothing lies deeper than this.
    static constexpr int deepest = 3;

    QUuid id;
    QString name;
    std::optional<QUuid> parentID; // none at the project's top level
    Date createdAt;

    friend bool operator==(const ProjectFolder&, const ProjectFolder&) = default;
};

// A document filed as a page; `id` names the filing, not the document.
struct ProjectPage {
    QUuid id;
    QUuid documentID;
    std::optional<QUuid> parentID; // the top-level page it is nested under
    Date addedAt;
    std::optional<QUuid> folderID;

    friend bool operator==(const ProjectPage&, const ProjectPage&) = default;
};

// A plain document of a project, or a folder on disk linked to it.
struct ProjectSource {
    struct Kind {
        std::variant<QUuid, FolderSource> value;

        static Kind document(const QUuid& id) { return Kind{id}; }
        static Kind folder(FolderSource source) { return Kind{std::move(source)}; }
        bool isDocument() const { return value.index() == 0; }

        friend bool operator==(const Kind&, const Kind&) = default;
    };

    QUuid id;
    Kind kind;
    QString title; // empty for a plain document
    Date addedAt;
    std::optional<QUuid> folderID; // always none for a linked folder

    std::optional<QUuid> documentID() const;
    std::optional<FolderSource> folder() const;

    friend bool operator==(const ProjectSource&, const ProjectSource&) = default;
};

struct Project {
    static inline const QString untitled = QStringLiteral("Untitled");
    static inline const QString first = QStringLiteral("Reading");
    static inline const QString untitledFolder = QStringLiteral("Untitled folder");

    QUuid id;
    QString name;
    qint64 dot = 0; // index of the project's colour
    Date createdAt;
    std::vector<ProjectFolder> folders; // every level, by creation
    std::vector<ProjectSource> sources; // by the time they were added
    std::vector<ProjectPage> pages;     // by the time they were filed

    // The folders directly inside `folder` (none: the top level), in natural order of
    // names; equal names keep the order of `folders`.
    std::vector<ProjectFolder> children(const std::optional<QUuid>& folder) const;
    // "A / B / C"; empty for an id that names no folder.
    QString path(const QUuid& folder) const;
    // 1 at the top level, 0 for an id that names no folder.
    qint64 depth(const QUuid& folder) const;
    // Folder levels from `folder` down to its deepest descendant, itself included.
    qint64 height(const QUuid& folder) const;
    // The id itself and every folder id below it.
    QSet<QUuid> subtree(const QUuid& folder) const;
    // The folder in which the document is filed; a nested page lies in its top page's.
    std::optional<QUuid> folder(const QUuid& document) const;
    // The id of the top-level page row under which the document is listed.
    std::optional<QUuid> parentRow(const QUuid& document) const;
    bool contains(const QUuid& document) const;
    // Plain documents and pages; linked folders do not count.
    qint64 count() const;
    std::vector<QUuid> documentSources() const;
    std::vector<ProjectSource> linkedFolders() const;

    // The first project of `projects` that holds the document.
    static std::optional<Project> home(const QUuid& document, const std::vector<Project>& projects);

    friend bool operator==(const Project&, const Project&) = default;
};

} // namespace lumera

template <> struct std::hash<lumera::FolderSource> {
    std::size_t operator()(const lumera::FolderSource& value) const noexcept {
        return lumera::Hashing::of(value.path, value.files);
    }
};

template <> struct std::hash<lumera::ProjectFolder> {
    std::size_t operator()(const lumera::ProjectFolder& value) const noexcept {
        return lumera::Hashing::of(value.id, value.name, value.parentID, value.createdAt);
    }
};

template <> struct std::hash<lumera::ProjectPage> {
    std::size_t operator()(const lumera::ProjectPage& value) const noexcept {
        return lumera::Hashing::of(value.id, value.documentID, value.parentID, value.addedAt,
                                   value.folderID);
    }
};

template <> struct std::hash<lumera::ProjectSource::Kind> {
    // The case number first, then the contents.
    std::size_t operator()(const lumera::ProjectSource::Kind& value) const noexcept {
        if (const auto* document = std::get_if<QUuid>(&value.value))
            return lumera::Hashing::of(std::size_t(0), *document);
        return lumera::Hashing::of(std::size_t(1), std::get<lumera::FolderSource>(value.value));
    }
};

template <> struct std::hash<lumera::ProjectSource> {
    std::size_t operator()(const lumera::ProjectSource& value) const noexcept {
        return lumera::Hashing::of(value.id, value.kind, value.title, value.addedAt,
                                   value.folderID);
    }
};

template <> struct std::hash<lumera::Project> {
    std::size_t operator()(const lumera::Project& value) const noexcept {
        return lumera::Hashing::of(value.id, value.name, value.dot, value.createdAt, value.folders,
                                   value.sources, value.pages);
    }
};
