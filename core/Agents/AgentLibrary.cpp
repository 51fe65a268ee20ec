/*
 * Carries out an agent's tool calls on the reader's projects. answer picks a handler by tool name;
 * the handler reads its arguments through text and path, checks them against the lists AgentRoads
 * gives, and makes its changes through AgentRoads alone. Bad input leaves as a thrown Refusal,
 * whose message is a sentence for the agent, and success as a sentence or, for the listing, as
 * JSON. Folder paths pass through folders, which only looks, and ensure, which also makes what is
 * missing.
 */
#include "Agents/AgentLibrary.h"

#include "Agents/PublishedPage.h"
#include "Agents/Wire/AgentTools.h"
#include "Library/Store/DocumentType.h"
#include "Platform/NaturalOrder.h"
#include "Reading/TextFolding.h"

#include <QHash>
#include <algorithm>

namespace lumera::AgentLibrary {

namespace {

QString sentence(Refusal::Case which, const QString& payload) {
    switch (which) {
    case Refusal::Case::noProject:
        return QStringLiteral("No project named ") + payload +
               QStringLiteral(". Call list_projects for the names.");
    case Refusal::Case::noFolder:
        return QStringLiteral("No folder ") + payload +
               QStringLiteral(" in that project. Call list_projects for the folders.");
    case Refusal::Case::noDocument:
        return QStringLiteral("No document with id ") + payload +
               QStringLiteral(". Call list_projects for the ids.");
    case Refusal::Case::tooDeep:
        return QStringLiteral("Folders nest at most %1 levels.").arg(ProjectFolder::deepest);
    case Refusal::Case::nameNeeded: return QStringLiteral("Give a name.");
    }
    // The switch has no default and each case returns, so this is reached only by a value outside
    // the enum.
    return {};
}

QString joined(const std::vector<QString>& segments) {
    return QStringList(segments.begin(), segments.end()).join(QStringLiteral(" / "));
}

// The first project whose loose name is the agent's; nothing matches an empty loose form.
std::optional<Project> named(const QString& name, const std::vector<Project>& projects) {
    const QString key = PublishedPage::loose(name);
    if (key.isEmpty()) return std::nullopt;
    for (const Project& project : projects)
        if (PublishedPage::loose(project.name) == key) return project;
    return std::nullopt;
}

// Tells apart two failures with one refusal: a missing or blank argument gives an empty payload,
// an unmatched name gives the name as the agent wrote it, trimmed.
Project requiredProject(const Arguments& arguments, AgentRoads& roads) {
    const auto name = text(arguments, "project");
    if (!name) throw Refusal::noProject(QString());
    auto found = named(*name, roads.projects());
    if (!found) throw Refusal::noProject(*name);
    return *found;
}

// "Project / Folder / Sub", read after the change so that it names what is there now.
QString place(const std::optional<QUuid>& folder, const QUuid& projectID, AgentRoads& roads) {
    const std::vector<Project> projects = roads.projects();
    auto project = std::find_if(projects.begin(), projects.end(),
                                [&](const Project& each) { return each.id == projectID; });
    QStringList parts;
    if (project != projects.end()) {
        if (!project->name.isEmpty()) parts << project->name;
        if (folder) {
            const QString path = project->path(*folder);
            if (!path.isEmpty()) parts << path;
        }
    }
    return parts.join(QStringLiteral(" / "));
}

// The pointer leads into `arguments` and lives no longer than it does. Null means the key is
// absent; a value that isn't a JSON object has no keys and gives null too.
const Arguments* member(const Arguments& arguments, const char* key) {
    auto found = arguments.find(key);
    return found == arguments.end() ? nullptr : &*found;
}

std::vector<QString> pathArgument(const Arguments& arguments, const char* key) {
    return path(member(arguments, key));
}

// Both sides are folded, so names that differ only in what folding removes count as the same
// folder, and ensure reuses it instead of making a near twin.
bool sameFolderName(const QString& a, const QString& b) {
    return TextFolding::folded(a) == TextFolding::folded(b);
}

QString listProjects(const Arguments& arguments, AgentRoads& roads) {
    std::vector<Project> projects = roads.projects();
    if (const auto name = text(arguments, "project")) {
        auto found = named(*name, projects);
        if (!found) throw Refusal::noProject(*name);
        // Narrowed to the one match, so the listing keeps the same shape with or without a project
        // argument.
        projects = {*found};
    }
    return listing(projects, roads.documents());
}

// The arguments are taken by value, as in the other coroutines here, so that the coroutine's frame
// holds its own copy across a suspension. `roads` is only a reference and must outlive the task.
QCoro::Task<QString> createProject(Arguments arguments, AgentRoads& roads) {
    const auto name = text(arguments, "name");
    if (!name) throw Refusal::nameNeeded();
    // A name that matches loosely is answered with the existing project's own spelling and nothing
    // is made, so repeating the call is harmless.
    if (auto existing = named(*name, roads.projects()))
        co_return QStringLiteral("Project ") + existing->name + QStringLiteral(" is already there.");
    const Project made = co_await roads.makeProject(*name);
    co_return QStringLiteral("Made project ") + made.name + u'.';
}

QCoro::Task<QString> createFolder(Arguments arguments, AgentRoads& roads) {
    if (!text(arguments, "name")) throw Refusal::nameNeeded();
    const Project project = requiredProject(arguments, roads);
    // The parent's segments come first and the name's follow. The name may be a path itself:
    // parent "A/B" with name "C/D" asks for A, B, C, D, and the depth limit in ensure counts all
    // four.
    std::vector<QString> full = pathArgument(arguments, "parent");
    for (QString& segment : pathArgument(arguments, "name"))
        full.push_back(std::move(segment));
    const auto folder = co_await ensure(full, project.id, roads);
    co_return QStringLiteral("Folder ") + place(folder, project.id, roads) + u'.';
}

QCoro::Task<QString> moveDocument(Arguments arguments, AgentRoads& roads) {
    const QString given = text(arguments, "document").value_or(QString());
    // 36 characters is the dashed form without braces, the one the listing hands out. Any other
    // length becomes a null id and is refused below.
    const QUuid id = given.size() == 36 ? QUuid::fromString(given) : QUuid();
    if (id.isNull()) throw Refusal::noDocument(given);
    // The document is checked before ensure runs, so an unknown id can't leave new folders behind.
    const std::vector<LibrarySummary> documents = roads.documents();
    if (std::none_of(documents.begin(), documents.end(),
                     [&](const LibrarySummary& each) { return each.id == id; }))
        throw Refusal::noDocument(given);
    const Project project = requiredProject(arguments, roads);
    // With no folder named, ensure gives none and the document goes to the project's top level.
    const auto folder = co_await ensure(pathArgument(arguments, "folder"), project.id, roads);
    co_await roads.moveDocument(id, project.id, folder);
    co_return QStringLiteral("Moved to ") + place(folder, project.id, roads) + u'.';
}

QCoro::Task<QString> renameFolder(Arguments arguments, AgentRoads& roads) {
    const auto name = text(arguments, "name");
    if (!name) throw Refusal::nameNeeded();
    const Project project = requiredProject(arguments, roads);
    const std::vector<QString> segments = pathArgument(arguments, "folder");
    // A rename must find the whole path and makes nothing. If only A exists, "A/B" gives found = A
    // and missing = [B]; without the test on missing, A would be renamed in place of B.
    const FolderPlan plan = folders(segments, project);
    if (segments.empty() || !plan.missing.empty() || !plan.found)
        throw Refusal::noFolder(joined(segments));
    co_await roads.renameFolder(*plan.found, *name);
    co_return QStringLiteral("Folder ") + place(plan.found, project.id, roads) + u'.';
}

} // namespace

// The base class is initialised before the members, so the sentence is built from the payload
// before it is moved away.
Refusal::Refusal(Case which, QString payload)
    : Error(sentence(which, payload).toStdString()), which_(which), payload_(std::move(payload)) {}

// Absent, not a string and blank all give none, so callers need only one test for "not given".
// Text that is given comes back trimmed.
std::optional<QString> text(const Arguments& arguments, const char* key) {
    const Arguments* value = member(arguments, key);
    if (!value || !value->is_string()) return std::nullopt;
    const QString trimmed = QString::fromStdString(value->get<std::string>()).trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// A string is split at slashes, while each string in an array stays one segment: "A/B" gives A and
// B, but ["A/B"] gives the single name A/B. Segments are trimmed and blank ones dropped, so " A //
// B " gives A and B too. Null or any other type gives an empty path.
std::vector<QString> path(const Arguments* value) {
    QStringList pieces;
    if (value && value->is_string()) {
        pieces = QString::fromStdString(value->get<std::string>()).split(u'/');
    } else if (value && value->is_array()) {
        for (const Arguments& element : *value)
            if (element.is_string()) pieces << QString::fromStdString(element.get<std::string>());
    }
    std::vector<QString> segments;
    for (const QString& piece : pieces)
        if (const QString trimmed = piece.trimmed(); !trimmed.isEmpty()) segments.push_back(trimmed);
    return segments;
}

// Walks down from the top level as far as names match. `found` is the deepest folder reached and
// `missing` the names after it: with only A in the project, A/B/C gives found = A and missing =
// [B, C]. With no project, the whole path is missing.
FolderPlan folders(const std::vector<QString>& path, const std::optional<Project>& project) {
    if (!project || path.empty()) return {std::nullopt, path};
    std::optional<QUuid> current;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::vector<ProjectFolder> children = project->children(current);
        auto match = std::find_if(children.begin(), children.end(), [&](const ProjectFolder& child) {
            return sameFolderName(child.name, path[i]);
        });
        if (match == children.end())
            return {current, std::vector<QString>(path.begin() + qsizetype(i), path.end())};
        current = match->id;
    }
    return {current, {}};
}

QCoro::Task<std::optional<QUuid>> ensure(std::vector<QString> path, QUuid project,
                                         AgentRoads& roads) {
    if (path.empty()) co_return std::nullopt;
    // Checked on the whole path before the first makeFolder, so a path that is too deep is refused
    // without making part of it.
    if (path.size() > std::size_t(ProjectFolder::deepest)) throw Refusal::tooDeep();
    const std::vector<Project> projects = roads.projects();
    auto found = std::find_if(projects.begin(), projects.end(),
                              [&](const Project& each) { return each.id == project; });
    const FolderPlan plan =
        folders(path, found == projects.end() ? std::nullopt : std::optional<Project>(*found));
    std::optional<QUuid> parent = plan.found;
    // One at a time and in order, since each new folder's id is the parent of the next. When
    // nothing is missing the loop is skipped and the existing folder is returned.
    for (const QString& name : plan.missing)
        parent = (co_await roads.makeFolder(name, project, parent)).id;
    co_return parent;
}

// None means that the tool's name isn't one of those handled here, which is different from a
// refusal: refusals are thrown and pass through the co_await to the caller.
QCoro::Task<std::optional<QString>> answer(QString tool, Arguments arguments, AgentRoads& roads) {
    if (tool == QLatin1String(AgentTools::listProjects)) co_return listProjects(arguments, roads);
    if (tool == QLatin1String(AgentTools::createProject))
        co_return co_await createProject(arguments, roads);
    if (tool == QLatin1String(AgentTools::createFolder))
        co_return co_await createFolder(arguments, roads);
    if (tool == QLatin1String(AgentTools::moveDocument))
        co_return co_await moveDocument(arguments, roads);
    if (tool == QLatin1String(AgentTools::renameFolder))
        co_return co_await renameFolder(arguments, roads);
    co_return std::nullopt;
}

namespace {

using Sorted = nlohmann::json; // std::map members: the listing's keys come out sorted

// One level of the listing: the documents filed at `level`, sorted by title.
Sorted::array_t documentsAt(const Project& project, const std::optional<QUuid>& level,
                            const QHash<QUuid, const LibrarySummary*>& summaries) {
    std::vector<QUuid> ids;
    for (const ProjectPage& page : project.pages)
        ids.push_back(page.documentID);
    for (const QUuid& id : project.documentSources())
        ids.push_back(id);
    std::vector<const LibrarySummary*> kept;
    // A level of none selects the documents filed in no folder. An id without a summary is left
    // out, since there would be no title or type to show.
    for (const QUuid& id : ids)
        if (project.folder(id) == level)
            if (const LibrarySummary* summary = summaries.value(id)) kept.push_back(summary);
    // Stable, so documents whose titles rank equal keep the order they were gathered in, pages
    // before sources.
    std::stable_sort(kept.begin(), kept.end(), [](const LibrarySummary* a, const LibrarySummary* b) {
        return NaturalOrder::before(a->title, b->title);
    });
    Sorted::array_t listed;
    // The id is written as 36 characters without braces, so an agent can hand it back to
    // moveDocument as it stands; parsing ignores the upper case.
    for (const LibrarySummary* summary : kept)
        listed.push_back({{"id", summary->id.toString(QUuid::WithoutBraces).toUpper().toStdString()},
                          {"title", summary->title.toStdString()},
                          {"type", DocumentType(summary->source).rawValue().toStdString()}});
    return listed;
}

// Calls itself for each folder's own subfolders. The top level is depth 1, so at most deepest + 1
// levels are listed, and a folder at the last of them shows an empty "folders" list.
Sorted::array_t foldersUnder(const Project& project, const std::optional<QUuid>& level,
                             const QHash<QUuid, const LibrarySummary*>& summaries, int depth) {
    Sorted::array_t listed;
    // The store keeps folders three deep; the bound only guards against a parent loop.
    if (depth > ProjectFolder::deepest + 1) return listed;
    for (const ProjectFolder& folder : project.children(level))
        listed.push_back({{"name", folder.name.toStdString()},
                          {"documents", documentsAt(project, folder.id, summaries)},
                          {"folders", foldersUnder(project, folder.id, summaries, depth + 1)}});
    return listed;
}

} // namespace

QString listing(const std::vector<Project>& projects, const std::vector<LibrarySummary>& documents) {
    QHash<QUuid, const LibrarySummary*> summaries;
    // QHash::insert would replace an earlier entry, so the test keeps the first summary of a
    // repeated id. The hash holds pointers into `documents`, which must stay unchanged until the
    // listing is built.
    for (const LibrarySummary& summary : documents)
        if (!summaries.contains(summary.id)) summaries.insert(summary.id, &summary);
    Sorted::array_t listed;
    for (const Project& project : projects) {
        Sorted::array_t linked;
        // Only the names of linked folders are listed, not their contents. linkedFolders must give
        // only sources whose folder() is set, because it is dereferenced here.
        for (const ProjectSource& source : project.linkedFolders())
            linked.push_back(source.folder()->name().toStdString());
        listed.push_back({{"name", project.name.toStdString()},
                          {"documents", documentsAt(project, std::nullopt, summaries)},
                          {"folders", foldersUnder(project, std::nullopt, summaries, 1)},
                          {"linked_folders", linked}});
    }
    try {
        const Sorted whole = {{"projects", listed}};
        // An indent of -1 puts everything on one line. The replace handler turns invalid UTF-8
        // into the replacement character, where the default one would throw and cost the agent the
        // whole listing.
        return QString::fromStdString(whole.dump(-1, ' ', false, Sorted::error_handler_t::replace));
    } catch (const std::exception&) {
        return QStringLiteral("{}");
    }
}

} // namespace lumera::AgentLibrary
