#include "Library/Projects/ProjectError.h"

#include "Library/Projects/Project.h"

namespace lumera {

ProjectError::ProjectError(Case which) : Error(sentence(which).toStdString()), which_(which) {}

QString ProjectError::sentence(Case which) {
    switch (which) {
    case Case::noProject:
        return QStringLiteral("That project is gone");
    case Case::noDocument:
        return QStringLiteral("That document is gone");
    case Case::noPage:
        return QStringLiteral("That page is gone");
    case Case::noFolder:
        return QStringLiteral("That folder is gone");
    case Case::nestsTooDeep:
        return QStringLiteral("Pages nest one level");
    case Case::foldersTooDeep:
        return QStringLiteral("Folders nest ") + QString::number(ProjectFolder::deepest) +
               QStringLiteral(" levels");
    }
    return {};
}

} // namespace lumera
