#pragma once

#include "Model/JsonCoding.h"

#include <QString>
#include <chrono>
#include <optional>

namespace lumera {

// The loopback tool session a request offers the model while it writes.
struct ToolEndpoint {
    QString url; // "http://127.0.0.1:" port "/mcp/" token
    int maxTurns = 0;

    // The token is the last path component of the URL.
    QString token() const;
    // {"mcpServers":{"library":{"type":"http","url":...}}}: one line, keys sorted, slashes
    // as they are. It carries the token, so it only ever travels in a private file.
    QString mcpConfig() const;

    friend bool operator==(const ToolEndpoint&, const ToolEndpoint&) = default;
};

// One request to the model, built whole by its writer; each provider uses what it can.
struct ClaudeClientRequest {
    QString model;
    QString system;
    QString prompt;
    Json schema; // the JSON Schema the reply must follow
    QString effort;
    int maxTokens = 0;                     // the Messages API only
    std::chrono::duration<double> timeout; // the longest one attempt may take
    bool retriesTimeouts = false;          // the Messages API only
    std::optional<ToolEndpoint> tools;     // the Claude Code program only

    friend bool operator==(const ClaudeClientRequest&, const ClaudeClientRequest&) = default;
};

// The schema written as the program and the API read it: keys sorted, no spaces.
QString sortedCompactJson(const Json& value);

} // namespace lumera
