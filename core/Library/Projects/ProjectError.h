#pragma once

#include "Platform/Error.h"

#include <QString>

namespace lumera {

// What the project store refuses, with the sentence the reader and the agents see.
class ProjectError : public Error {
public:
    enum class Case { noProject, noDocument, noPage, noFolder, nestsTooDeep, foldersTooDeep };

    explicit ProjectError(Case which);

    static ProjectError noProject() { return ProjectError(Case::noProject); }
    static ProjectError noDocument() { return ProjectError(Case::noDocument); }
    static ProjectError noPage() { return ProjectError(Case::noPage); }
    static ProjectError noFolder() { return ProjectError(Case::noFolder); }
    static ProjectError nestsTooDeep() { return ProjectError(Case::nestsTooDeep); }
    static ProjectError foldersTooDeep() { return ProjectError(Case::foldersTooDeep); }

    Case which() const { return which_; }
    QString errorDescription() const { return sentence(which_); }
    static QString sentence(Case which);

    friend bool operator==(const ProjectError& a, const ProjectError& b) {
        return a.which_ == b.which_;
    }

private:
    Case which_;
};

} // namespace lumera
