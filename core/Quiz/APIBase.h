#pragma once

#include <QString>
#include <optional>

namespace lumera {

// Where every Messages API request goes: the public host, or a developer's own server named
// by LUMERA_API_BASE. The key travels in a header, so a base is taken only when nothing on
// the way can read it: https to any host, plain http only to this machine's loopback.
class APIBase {
public:
    static constexpr const char* publicBase = "https://api.anthropic.com";
    static constexpr const char* overrideVariable = "LUMERA_API_BASE";

    // `given` as scheme and authority without a trailing slash; none when it may not carry
    // the key or is more than a scheme and a host.
    static std::optional<QString> accepted(const QString& given);
    // The override when it is accepted, the public host otherwise. Read on every call, so a
    // change reaches the next request.
    static QString current();
};

} // namespace lumera
