#pragma once

#include "Agents/Wire/JsonLine.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace lumera {

// A JSON-RPC request id exactly as the client wrote it: ids go back byte for byte, so a
// number no double can hold still matches its request.
struct RpcID {
    QByteArray json = QByteArrayLiteral("null");

    static RpcID null() { return {}; }
    static RpcID of(const JsonLine::Object& value) { return {JsonLine::compact(value)}; }
    bool isNull() const { return json == "null"; }

    friend bool operator==(const RpcID&, const RpcID&) = default;
};

// The JSON-RPC envelopes that both programs write, each one compact line.
namespace MCPMessage {

inline constexpr const char* protocolVersion = "2025-06-18";

std::optional<JsonLine::Object> object(QByteArrayView bytes);
// Whether a request's id may go back in a reply: a string or a number. Any other value makes
// the request invalid, and its reply carries a null id.
bool isUsableID(const JsonLine::Object& id);
QByteArray encode(const JsonLine::Object& value);

QByteArray result(const JsonLine::Object& result, const RpcID& id);
QByteArray failure(int code, const QString& message, const std::optional<RpcID>& id);
QByteArray toolResult(const QString& text, bool isError, const RpcID& id);

} // namespace MCPMessage

} // namespace lumera
