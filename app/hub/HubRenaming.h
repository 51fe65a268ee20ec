#pragma once

#include <QUuid>

namespace lumera {

// An inline rename under way: of a project or of one of its folders.
struct HubRenaming {
    enum class Kind { project, folder };
    Kind kind = Kind::project;
    QUuid id;
    static HubRenaming project(const QUuid& id) { return {Kind::project, id}; }
    static HubRenaming folder(const QUuid& id) { return {Kind::folder, id}; }
    friend bool operator==(const HubRenaming&, const HubRenaming&) = default;
};

} // namespace lumera
