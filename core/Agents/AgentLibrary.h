#pragma once

#include "Agents/AgentRoads.h"
#include "Agents/Wire/JsonLine.h"
#include "Platform/Error.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumera {

// The five tools through which agents organise the library: list_projects, create_project,
// create_folder, move_document and rename_folder. Stateless; runs on the caller's thread,
// awaiting the roads' changes, and reaches the library only through AgentRoads.
namespace AgentLibrary {

// A sentence for the agent, sent back as an error result.
class Refusal : public Error {
public:
    enum class Case { noProject, noFolder, noDocument, tooDeep, nameNeeded };

    static Refusal noProject(const QString& name) { return Refusal(Case::noProject, name); }
    static Refusal noFolder(const QString& path) { return Refusal(Case::noFolder, path); }
    static Refusal noDocument(const QString& id) { return Refusal(Case::noDocument, id); }
    static Refusal tooDeep() { return Refusal(Case::tooDeep, {}); }
    static Refusal nameNeeded() { return Refusal(Case::nameNeeded, {}); }

    Case which() const { return which_; }
    const QString& payload() const { return payload_; }
    QString message() const { return QString::fromUtf8(what()); }

    friend bool operator==(const Refusal& a, const Refusal& b) {
        return a.which_ == b.which_ && a.payload_ == b.payload_;
    }

private:
    Refusal(Case which, QString payload);

    Case which_;
    QString payload_;
};

// How much of a folder path a project already has.
struct FolderPlan {
    std::optional<QUuid> found;  // the deepest existing folder of the path
    std::vector<QString> missing; // the segments from the first missing one on

    friend bool operator==(const FolderPlan&, const FolderPlan&) = default;
};

using Arguments = JsonLine::Object;

// The tool's answer text; none for a name that is not one of the five.
QCoro::Task<std::optional<QString>> answer(QString tool, Arguments arguments, AgentRoads& roads);

// The projects and their documents as one line of JSON with sorted keys.
QString listing(const std::vector<Project>& projects, const std::vector<LibrarySummary>& documents);

FolderPlan folders(const std::vector<QString>& path, const std::optional<Project>& project);

// Makes the missing folders of the path, one level at a time, and gives the last one's id;
// none for an empty path. More than three segments are refused before anything is read.
QCoro::Task<std::optional<QUuid>> ensure(std::vector<QString> path, QUuid project,
                                         AgentRoads& roads);

// A folder path argument: a string split at "/", or an array's strings taken whole; each
// segment trimmed, empty ones dropped.
std::vector<QString> path(const Arguments* value);

// A string argument trimmed; none when missing, not a string or blank.
std::optional<QString> text(const Arguments& arguments, const char* key);

} // namespace AgentLibrary

} // namespace lumera
