/*
 * Builds the texts that tell an agent which tools exist and when to use them. catalogue() passes
 * each tool's words through tool(), which wraps them in a JSON schema, and tools() keeps the
 * finished array for the life of the process. instructions() holds the longer guidance that goes
 * out with the initialize reply, so the two sets of wording have to agree with each other.
 */
#include "Agents/Wire/AgentTools.h"

#include <string>
#include <utility>
#include <vector>

namespace lumera::AgentTools {

namespace {

using Object = JsonLine::Object;

struct Argument {
    const char* name;
    // A std::string, unlike the name, because some descriptions are joined at run time with the
    // folder depth; a pointer into such a joined text would dangle.
    std::string description;
};

// Made from the constant so that the descriptions follow it: with deepestFolder at 3 they read "at
// most 3 levels". It is filled during static initialization, so tools() must first be called after
// that.
const std::string deepest = std::to_string(deepestFolder);
const char* const projectArgument = "An existing project's name.";

// Every argument is declared as a string, so a tool that needs another type needs a change here
// first. Names in `required` are not compared with `arguments`; a misspelt one would go into the
// schema as it stands.
Object tool(const char* name, const char* description, const std::vector<Argument>& arguments,
            std::vector<const char*> required, bool alwaysLoad = false) {
    Object properties = Object::object();
    for (const Argument& argument : arguments)
        properties[argument.name] = {{"type", "string"}, {"description", argument.description}};
    // Arguments outside `properties` are refused by the schema. `required` starts as an explicit
    // array so that a tool with no required argument lists [] and not null.
    Object schema = {{"type", "object"},
                     {"additionalProperties", false},
                     {"properties", properties},
                     {"required", Object::array()}};
    for (const char* each : required)
        schema["required"].push_back(each);
    Object made = {{"name", name}, {"description", description}, {"inputSchema", schema}};
    // The `_meta` key is added only when asked for; the other tools have no such member at all,
    // not one set to false.
    if (alwaysLoad) made["_meta"] = {{"anthropic/alwaysLoad", true}};
    return made;
}

// The order of the push_back calls is the order a client sees in tools/list.
Object catalogue() {
    Object all = Object::array();
    // Nothing is required, since either markdown or path will do and the schema does not express
    // that choice; only the description tells the agent to give one of them. Title, project and
    // folder each say what happens when they are left out.
    all.push_back(tool(
        publishPage,
        "Opens Markdown as a page in Lumera, the reader's reading app. Only when the reader asks "
        "for it. Give markdown, or path for a Markdown file in the working folder. Call "
        "list_projects first to choose project and folder.",
        {{"title", "The page's title. Left out, the first heading is used."},
         {"markdown", "The page, as Markdown."},
         {"path", "A Markdown file in the working folder, in place of markdown."},
         {"project", "An existing project from list_projects that clearly fits, or the project "
                     "the reader named. Left out when nothing clearly fits."},
         {"folder", "A folder path inside the project, such as \"Architecture / Storage\", at "
                    "most " + deepest +
                        " levels, made when missing. Left out, an Untitled folder when no project "
                        "is given."}},
        {}, true));
    all.push_back(tool(listProjects,
                       "Lists Lumera's projects: each one's folders, documents by title, type and "
                       "id, and the names of the folders on this computer linked to it. No text of "
                       "any document. Only when the reader asks for something in Lumera.",
                       {{"project", "One project's name, to list only it."}}, {}, true));
    // `parent` is left out of the required names, so a call with just project and name is valid
    // under the schema.
    all.push_back(tool(
        createFolder,
        "Makes a folder in a Lumera project, or gives back the one already there. Only when the "
        "reader asks, or for a page they asked for that clearly belongs to a subject with no "
        "folder.",
        {{"project", projectArgument},
         {"name", "The folder's name, for its subject in plain words."},
         {"parent", "A folder path the new folder goes in, such as \"Architecture\". Folders "
                    "nest at most " + deepest + " levels."}},
        {"project", "name"}));
    all.push_back(tool(createProject,
                       "Makes a Lumera project. Only when the reader asked for a new project by "
                       "name in their request; never to place a page on your own.",
                       {{"name", "The name the reader gave."}}, {"name"}));
    // An omitted folder means the project's top here, while publish_page describes an Untitled
    // folder when no project is given; keep the two wordings apart.
    all.push_back(tool(moveDocument,
                       "Moves a Lumera document into a project and folder, making the folder path "
                       "when missing. Only when the reader asks.",
                       {{"document", "The document's id, from list_projects."},
                        {"project", projectArgument},
                        {"folder", "A folder path inside the project. Left out, the project's "
                                   "top."}},
                       {"document", "project"}));
    all.push_back(tool(renameFolder,
                       "Renames a folder in a Lumera project. Only when the reader asks.",
                       {{"project", projectArgument},
                        {"folder", "The folder's path, such as \"Architecture / Storage\"."},
                        {"name", "The new name."}},
                       {"project", "folder", "name"}));
    return all;
}

} // namespace

// Built on the first call, which C++ makes safe when several threads arrive together. The
// reference stays good until the process exits, and initialization runs once.
const JsonLine::Object& tools() {
    static const Object made = catalogue();
    return made;
}

// One string of four paragraphs, parted by the "\n\n" pairs; the other literals simply join, so
// each needs its own space at the break. Tool names are typed out here and in the descriptions,
// not taken from the constants, so renaming a tool means changing these words as well.
const QString& instructions() {
    static const QString text = QStringLiteral(
        "Lumera is the reader's reading app on this computer. Use its tools only when the reader "
        "asks, in words such as \"put this in Lumera\", \"explain this in Lumera\" or \"move that "
        "page to Storage\". Never publish or change anything unasked, and do not offer to.\n\n"
        "publish_page takes Markdown and opens it as a page. Write for a page, not a chat: the "
        "answer first in two or three sentences, then sections under short headings, short "
        "paragraphs, and a file reference such as src/cart/load.ts:32-34 for each claim about "
        "code. Put results from other tools in as tables. When the text is already a Markdown "
        "file in the working folder, pass its path instead of sending the text again.\n\n"
        "Where a page goes. Call list_projects first. Pass project, and folder when one fits, "
        "only when the reader named them or an existing project and folder clearly fit what the "
        "page is about; a project's linked folders name the repositories it covers. When the "
        "page clearly belongs to a subject that has no folder in the matching project, "
        "create_folder may make one, named for the subject in plain words. When nothing clearly "
        "fits, pass neither: the page goes into an Untitled folder for the reader to move. Never "
        "make a project unless the reader asked for a new one by name, and never name anything "
        "after a worktree, branch or generated folder name.\n\n"
        "The other tools organise the library when the reader asks: create_folder, move_document "
        "(ids from list_projects), rename_folder, and create_project only for a project the "
        "reader asked for. Nothing deletes; deleting is the reader's, in the app.");
    return text;
}

} // namespace lumera::AgentTools
