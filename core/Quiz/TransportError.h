#pragma once

#include "Platform/Error.h"

#include <string>

namespace lumera {

// A request that never got its answer across: the one failure type of every road to a
// model (a child process, an HTTP exchange), so that both read the same to the reader.
class TransportError : public Error {
public:
    enum class Code {
        timedOut,
        connectionLost,
        notConnected,
        cannotConnect,
        cannotFindHost,
        other
    };

    explicit TransportError(Code code, const std::string& detail = {});

    Code code;

    // The codes after which the same exchange may well work a moment later.
    bool isTransient() const { return code != Code::other; }
};

} // namespace lumera
