#pragma once

#include <QHashFunctions>
#include <QUuid>

namespace lumera {

// What the hub window shows: a project page, a folder of it, a reading tab (named by its
// document's id), the highlights, settings or setup. Compared by value.
struct HubPlace {
    enum class Kind { project, folder, tab, highlights, settings, setup };

    Kind kind = Kind::project;
    QUuid id;        // the project, folder or document; null for the fixed places
    QUuid projectID; // the project holding a folder; null otherwise

    static HubPlace project(const QUuid& id) { return {Kind::project, id, {}}; }
    static HubPlace folder(const QUuid& id, const QUuid& project) {
        return {Kind::folder, id, project};
    }
    static HubPlace tab(const QUuid& document) { return {Kind::tab, document, {}}; }
    static HubPlace highlights() { return {Kind::highlights, {}, {}}; }
    static HubPlace settings() { return {Kind::settings, {}, {}}; }
    static HubPlace setup() { return {Kind::setup, {}, {}}; }

    bool isProject() const { return kind == Kind::project; }
    bool isFolder() const { return kind == Kind::folder; }
    bool isTab() const { return kind == Kind::tab; }

    friend bool operator==(const HubPlace&, const HubPlace&) = default;
};

inline size_t qHash(const HubPlace& place, size_t seed = 0) {
    return qHashMulti(seed, int(place.kind), place.id, place.projectID);
}

// The id of no project: the place of a window that has shown no project yet. Made once
// per process; no stored project can have it.
const QUuid& noProject();

} // namespace lumera
