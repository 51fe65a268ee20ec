// The MCP face of a library tool session: JSON-RPC messages in, replies out.
#include "Quiz/LibraryToolSession.h"
#include "Quiz/OutsideJson.h"

#include <QFileInfo>

namespace lumera {

namespace {

constexpr int parseError = -32700;
constexpr int invalidRequest = -32600;
constexpr int methodNotFound = -32601;

Json text(const char* description) {
    return {{"type", "string"}, {"description", description}};
}

// Leaves out "required" when nothing must be given, as for list_files, whose query is optional.
Json objectSchema(Json properties, std::optional<std::vector<std::string>> required) {
    Json schema = {
        {"type", "object"}, {"additionalProperties", false}, {"properties", std::move(properties)}};
    if (required) schema["required"] = *required;
    return schema;
}

Json reply(const Json& id, const char* key, Json value) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {key, std::move(value)}};
}

// The id is null when the message gave none that could be echoed.
Json error(const Json& id, int code, const std::string& message) {
    return reply(id, "error", {{"code", code}, {"message", message}});
}

// dump throws on text that is not valid UTF-8. The empty bytes returned then still count as a
// reply, since only nullopt from handle means no answer.
QByteArray written(const Json& message) {
    try {
        return QByteArray::fromStdString(message.dump());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

// Without linked folders the three file tools are not offered at all. The first description names
// the folders by the last part of their path, "/srv/notes" as "notes", so the full path is not in
// the text.
std::vector<LibraryToolSession::Tool> LibraryToolSession::fileTools() const {
    if (!folders) return {};
    QStringList names;
    for (const FolderSource& folder : folders->folders)
        names.append(QFileInfo(folder.path).fileName());
    return {
        {QStringLiteral("search_files"),
         QStringLiteral("Searches the files of the folders linked to this project (") +
             names.join(QStringLiteral(", ")) +
             QStringLiteral("): code, notes and docs on the reader's computer. Returns lines with "
                            "ids to cite. "
                            "Read-only."),
         objectSchema({{"query", text("Words or names to look for.")}},
                      std::vector<std::string>{"query"})},
        {QStringLiteral("read_file"),
         QStringLiteral("Lines of one file in the linked folders, by the name search_files or "
                        "list_files gave. "
                        "At most %1 lines a call.")
             .arg(FolderShelf::readLines),
         objectSchema({{"path", {{"type", "string"}}},
                       {"from", {{"type", "integer"}, {"description", "First line, from 1."}}},
                       {"to", {{"type", "integer"}}}},
                      std::vector<std::string>{"path"})},
        {QStringLiteral("list_files"),
         QStringLiteral("The names of the files in the linked folders."),
         objectSchema({{"query", text("Words in the name.")}}, std::nullopt)},
    };
}

// Built afresh for each tools/list, the file tools first. call does not consult this list: a tool
// added here needs its own branch there.
std::vector<LibraryToolSession::Tool> LibraryToolSession::tools() const {
    std::vector<Tool> list = fileTools();
    // Without a document in the scope, "library" is the one value left to choose.
    Json where = scope.document
                     ? Json{{"type", "string"},
                            {"enum", {"document", "library"}},
                            {"description", "document: the one being read (default). library: "
                                            "everything the reader has."}}
                     : Json{{"type", "string"}, {"enum", {"library"}}};
    list.push_back(
        {QStringLiteral("search"),
         QStringLiteral(
             "Full-text search of the reader's documents. Returns passages with ids to cite. "
             "Search again with other words when the first results miss."),
         objectSchema({{"query", text("Words to look for.")}, {"where", where}},
                      std::vector<std::string>{"query"})});
    list.push_back(
        {QStringLiteral("read"),
         QStringLiteral(
             "The passages around one already shown (by its id), or around a block of a listed "
             "document (by d id and block number)."),
         objectSchema(
             {{"passage", text("A passage id, such as p3.")},
              {"document", text("A document id from list_documents, such as d2.")},
              {"block", {{"type", "integer"}}},
              {"reach", {{"type", "integer"}, {"description", "Passages on each side, 1 to 3."}}}},
             std::nullopt)});
    list.push_back(
        {QStringLiteral("list_documents"),
         QStringLiteral("The reader's documents, most recently opened first, with ids for read."),
         objectSchema({{"query", text("Words in the title.")}}, std::nullopt)});
    return list;
}

// Counts the call, picks the tool by name and returns its text. Failures of a tool come back as
// text with the error flag set, not as exceptions, so the model can read them and handle still
// sends an ordinary result.
LibraryToolSession::CallResult LibraryToolSession::call(const QString& name,
                                                        const Json& arguments) {
    int count = 0;
    {
        // Requests of one session can run on several pool threads at once, so the count is raised
        // and copied under the lock, and two calls cannot get the same number. The lock is
        // released before the tool runs.
        std::lock_guard guard(lock);
        count = ++calls;
    }
    // Refused calls count too, so every call after the twelfth is refused.
    if (count > callLimit)
        return {QStringLiteral("No more tool calls for this answer. Answer from what you have."),
                true};
    // An argument that is missing or not a string gives nullopt, so a wrong type is treated as not
    // given.
    auto textOf = [&arguments](const char* key) -> std::optional<QString> {
        auto found = arguments.find(key);
        if (found == arguments.end() || !found->is_string()) return std::nullopt;
        return QString::fromStdString(found->get<std::string>());
    };
    try {
        // A missing query is searched as an empty string, while "where" is passed on unset for
        // search to settle.
        if (name == QLatin1String("search"))
            return {search(textOf("query").value_or(QString()), textOf("where"))};
        if (name == QLatin1String("read")) return {read(arguments)};
        if (name == QLatin1String("list_documents")) return {list(textOf("query"))};
        // The name goes along because one method stands behind all three tools.
        if (name == QLatin1String("search_files") || name == QLatin1String("read_file") ||
            name == QLatin1String("list_files"))
            return {files(name, arguments)};
        return {QStringLiteral("No tool named ") + name + '.', true};
    } catch (const Failure& failure) {
        return {failure.message, true};
    } catch (const std::exception& failure) {
        return {QStringLiteral("The library could not be read: ") +
                    QString::fromStdString(failure.what()),
                true};
    }
}

// Takes one JSON-RPC message and returns the bytes to send, or nullopt for a notification. Checks
// run from the outside in: valid JSON, an object with a method, the id, then the params. No
// handshake state is kept, so tools/list works without an earlier initialize.
std::optional<QByteArray> LibraryToolSession::handle(const QByteArray& body) {
    Json message = OutsideJson::read(body);
    // No id can be read from broken JSON, so the error carries null.
    if (message.is_discarded()) return written(error(nullptr, parseError, "Parse error"));
    // JSON that is no request: a batch, a response, a method that is not a string, or an id
    // that is neither a string nor a number (it would not be echoed).
    auto method = message.is_object() ? message.find("method") : message.end();
    if (!message.is_object() || method == message.end() || !method->is_string())
        return written(error(nullptr, invalidRequest, "Invalid Request"));
    auto id = message.find("id");
    if (id == message.end()) return std::nullopt; // a notification: nothing runs, nothing answers
    // A null id is still an id: the request is run and null is echoed.
    if (!id->is_string() && !id->is_number() && !id->is_null())
        return written(error(nullptr, invalidRequest, "Invalid Request"));
    // Missing params, or params given as an array, become an empty object, so the lookups below
    // need no further check of its type.
    Json params = Json::object();
    if (auto found = message.find("params"); found != message.end() && found->is_object())
        params = *found;

    const std::string name = method->get<std::string>();
    if (name == "initialize") {
        // The caller's version is echoed whatever it says; protocolVersion stands in when none was
        // sent or it is not a string.
        auto version = params.find("protocolVersion");
        Json result = {{"protocolVersion", version != params.end() && version->is_string()
                                               ? *version
                                               : Json(protocolVersion)},
                       {"capabilities", {{"tools", Json::object()}}},
                       {"serverInfo", {{"name", "library"}, {"version", "1"}}}};
        return written(reply(*id, "result", result));
    }
    if (name == "ping") return written(reply(*id, "result", Json::object()));
    if (name == "tools/list") {
        Json list = Json::array();
        for (const Tool& tool : tools())
            list.push_back({{"name", tool.name.toStdString()},
                            {"description", tool.description.toStdString()},
                            {"inputSchema", tool.schema}});
        return written(reply(*id, "result", {{"tools", list}}));
    }
    if (name == "tools/call") {
        auto toolName = params.find("name");
        auto arguments = params.find("arguments");
        // A missing tool name becomes an empty one, which call refuses as unknown after counting
        // it.
        CallResult result =
            call(toolName != params.end() && toolName->is_string()
                     ? QString::fromStdString(toolName->get<std::string>())
                     : QString(),
                 arguments != params.end() && arguments->is_object() ? *arguments : Json::object());
        // A failed tool is still a JSON-RPC result, marked by isError; the error form is kept for
        // messages that are malformed or name no known method.
        return written(reply(
            *id, "result",
            {{"content", Json::array({{{"type", "text"}, {"text", result.text.toStdString()}}})},
             {"isError", result.isError}}));
    }
    return written(error(*id, methodNotFound, "No such method: " + name));
}

} // namespace lumera
