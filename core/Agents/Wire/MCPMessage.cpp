/*
 * Builds JSON-RPC replies as bytes: toolResult wraps its text and passes through result, and both
 * result and failure end in envelope, which alone writes the outer object.
 */
#include "Agents/Wire/MCPMessage.h"

namespace lumera::MCPMessage {

namespace {

// Written by hand around the id so that its bytes stay the client's own.
QByteArray envelope(const RpcID& id, const char* member, const JsonLine::Object& body) {
    // Neither id nor member is escaped here, so both must already be fit to stand in JSON: id 7
    // gives {"jsonrpc":"2.0","id":7,"result":{}}.
    return QByteArrayLiteral("{\"jsonrpc\":\"2.0\",\"id\":") + id.json + ",\"" + member +
           "\":" + JsonLine::compact(body) + '}';
}

} // namespace

std::optional<JsonLine::Object> object(QByteArrayView bytes) {
    auto value = JsonLine::parse(bytes);
    // Valid JSON such as [1] gives none too, just like text that does not parse.
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

bool isUsableID(const JsonLine::Object& id) {
    return id.is_string() || id.is_number();
}

QByteArray encode(const JsonLine::Object& value) {
    return JsonLine::compact(value);
}

QByteArray result(const JsonLine::Object& result, const RpcID& id) {
    return envelope(id, "result", result);
}

QByteArray failure(int code, const QString& message, const std::optional<RpcID>& id) {
    JsonLine::Object error = JsonLine::Object::object();
    error["code"] = code;
    error["message"] = message.toStdString();
    // Without an id the reply carries "id":null.
    return envelope(id.value_or(RpcID::null()), "error", error);
}

// A tool's own error still travels as a result, marked by isError, not through failure.
QByteArray toolResult(const QString& text, bool isError, const RpcID& id) {
    JsonLine::Object item = JsonLine::Object::object();
    item["type"] = "text";
    item["text"] = text.toStdString();
    JsonLine::Object body = JsonLine::Object::object();
    body["content"] = JsonLine::Object::array({item});
    body["isError"] = isError;
    return result(body, id);
}

} // namespace lumera::MCPMessage
