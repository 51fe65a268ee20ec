/*
 * Sorts one JSON-RPC line into an answer made here, a call to relay, or silence. local() does the
 * sorting and hands on only the id of a tools/call; call() parses the same line afresh for the
 * tool's name and arguments, as clientName() does for an initialize line. Nothing is remembered
 * between lines.
 */
#include "Agents/Wire/AgentTools.h"

#include "Platform/AppIdentity.h"

namespace lumera::AgentTools {

namespace {

using Object = JsonLine::Object;

// The pointer looks into `object`, so it holds only while that object lives unchanged. A member
// written as null still gives a pointer; only an absent key gives nullptr.
const Object* memberOf(const Object& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> stringMember(const Object& object, const char* key) {
    const Object* value = memberOf(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// The id as the client wrote it; the parser has already accepted the line.
RpcID idOf(QByteArrayView line) {
    // The id is cut from the raw text, so 1.0 is taken as the bytes 1.0. The last of repeated keys
    // counts: {"id":1,"id":2} gives 2.
    auto raw = JsonLine::member(line, "id");
    return raw ? RpcID{*raw} : RpcID::null();
}

Object initializeResult(const Object& params) {
    auto version = stringMember(params, "protocolVersion");
    Object result = Object::object();
    // A client's version string is echoed whatever it says; an absent or non-string one gives way
    // to our own.
    result["protocolVersion"] = version.value_or(MCPMessage::protocolVersion);
    result["capabilities"] = {{"tools", Object::object()}};
    result["serverInfo"] = {{"name", serverName().toStdString()}, {"version", "1"}};
    result["instructions"] = instructions().toStdString();
    return result;
}

} // namespace

QString serverName() {
    return AppIdentity::current().serverName();
}

Local local(QByteArrayView line) {
    const auto value = JsonLine::parse(line);
    if (!value) return Reply{MCPMessage::failure(-32700, QStringLiteral("Parse error"), std::nullopt)};
    // JSON that is no request (a batch, a response, a method that is not a string, an id
    // that is neither a string nor a number) is an invalid request, answered with a null id.
    const Reply invalid{MCPMessage::failure(-32600, QStringLiteral("Invalid Request"), std::nullopt)};
    if (!value->is_object() || !stringMember(*value, "method")) return invalid;
    const Object* message = &*value;
    const Object* id = memberOf(*message, "id");
    // No id, or a null one, means no answer whatever the method. The method was tested first, so
    // {"id":null} alone is still an invalid request.
    if (!id || id->is_null()) return Silent{};
    if (!MCPMessage::isUsableID(*id)) return invalid;
    const RpcID rpcID = idOf(line);
    const std::string method = *stringMember(*message, "method");
    const Object* params = memberOf(*message, "params");
    // Named so that the conditional below can yield a reference; a temporary there would make it
    // copy params.
    const Object noParams = Object::object();
    const Object& given = params && params->is_object() ? *params : noParams;
    if (method == "initialize") return Reply{MCPMessage::result(initializeResult(given), rpcID)};
    if (method == "ping") return Reply{MCPMessage::result(Object::object(), rpcID)};
    if (method == "tools/list") return Reply{MCPMessage::result({{"tools", tools()}}, rpcID)};
    // Params are not looked at here: a tools/call without a name is still a Call, and call() gives
    // none for it.
    if (method == "tools/call") return Call{rpcID};
    return Reply{MCPMessage::failure(
        -32601, QStringLiteral("No method ") + QString::fromStdString(method), rpcID)};
}

std::optional<QString> clientName(QByteArrayView line) {
    const auto message = MCPMessage::object(line);
    if (!message || stringMember(*message, "method") != "initialize") return std::nullopt;
    const Object* params = memberOf(*message, "params");
    if (!params || !params->is_object()) return std::nullopt;
    const Object* info = memberOf(*params, "clientInfo");
    if (!info || !info->is_object()) return std::nullopt;
    auto name = stringMember(*info, "name");
    if (!name) return std::nullopt;
    return QString::fromStdString(*name);
}

std::optional<ToolCall> call(QByteArrayView line) {
    const auto message = MCPMessage::object(line);
    if (!message || stringMember(*message, "method") != "tools/call") return std::nullopt;
    const Object* id = memberOf(*message, "id");
    // A null id passes here, though local() answers such a line with silence; an absent id does
    // not.
    if (!id || !(id->is_null() || MCPMessage::isUsableID(*id))) return std::nullopt;
    const Object* params = memberOf(*message, "params");
    if (!params || !params->is_object()) return std::nullopt;
    auto name = stringMember(*params, "name");
    if (!name) return std::nullopt;
    const Object* arguments = memberOf(*params, "arguments");
    return ToolCall{idOf(line), QString::fromStdString(*name),
                    arguments && arguments->is_object() ? *arguments : Object::object()};
}

} // namespace lumera::AgentTools
