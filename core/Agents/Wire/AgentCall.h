#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lumera {

// One MCP call relayed from the bridge to the application, in its one-line form on the
// agent socket.
struct AgentCall {
    std::optional<QString> cwd;    // the bridge's working folder
    std::optional<QString> client; // the client's name from "initialize", as sent
    QByteArray message;            // one JSON-RPC request object

    AgentCall() = default;
    AgentCall(std::optional<QString> cwd, std::optional<QString> client, QByteArray message)
        : cwd(std::move(cwd)), client(std::move(client)), message(std::move(message)) {}
    // The call read back from a line (without its line end); none when it is not one.
    static std::optional<AgentCall> fromLine(QByteArrayView line);

    // One line of JSON without a line end: {"message":{...},"cwd":...,"client":...}. The
    // message object keeps its own bytes, so its id reaches the application as the client
    // wrote it; a message that is not an object travels as {}. Never fails.
    QByteArray line() const;

    friend bool operator==(const AgentCall&, const AgentCall&) = default;
};

} // namespace lumera
