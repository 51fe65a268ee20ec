#pragma once

#include "Agents/Wire/MCPMessage.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

namespace lumera {

// The bridge's MCP side: the six tools it lists, the answers it gives itself, and the
// reading of a relayed tool call.
namespace AgentTools {

inline constexpr const char* publishPage = "publish_page";
inline constexpr const char* listProjects = "list_projects";
inline constexpr const char* createFolder = "create_folder";
inline constexpr const char* createProject = "create_project";
inline constexpr const char* moveDocument = "move_document";
inline constexpr const char* renameFolder = "rename_folder";

// The deepest folder nesting that projects allow, written into two descriptions.
inline constexpr int deepestFolder = 3;

// The tool objects in the order they are listed; made once, shared, read only.
const JsonLine::Object& tools();
const QString& instructions();

// "lumera", or "lumera-dev" for the dev identity.
QString serverName();

struct Reply {
    QByteArray bytes;
    friend bool operator==(const Reply&, const Reply&) = default;
};
struct Call {
    RpcID id;
    friend bool operator==(const Call&, const Call&) = default;
};
struct Silent {
    friend bool operator==(const Silent&, const Silent&) = default;
};
using Local = std::variant<Reply, Call, Silent>;

// What the bridge does with one line: answer it, relay it, or say nothing.
Local local(QByteArrayView line);

// The name in an "initialize" line's params.clientInfo.name.
std::optional<QString> clientName(QByteArrayView line);

struct ToolCall {
    RpcID id;
    QString name;
    JsonLine::Object arguments; // always an object
};
// A "tools/call" request with an id and a string params.name; none for anything else.
std::optional<ToolCall> call(QByteArrayView line);

} // namespace AgentTools

} // namespace lumera
