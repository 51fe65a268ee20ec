/*
 * Turns a transport failure's code into the sentence its reader sees, with the caller's detail
 * added after a space when there is one.
 */
#include "Quiz/TransportError.h"

namespace lumera {

namespace {

std::string sentence(TransportError::Code code) {
    switch (code) {
    case TransportError::Code::timedOut:
        return "The request timed out.";
    case TransportError::Code::connectionLost:
        return "The network connection was lost.";
    case TransportError::Code::notConnected:
        return "The computer is not connected to a network.";
    case TransportError::Code::cannotConnect:
        return "Could not connect to the server.";
    case TransportError::Code::cannotFindHost:
        return "A server with the specified hostname could not be found.";
    case TransportError::Code::other:
        break;
    }
    // Reached for `other`; with no default label, a compiler that warns on unhandled enum values
    // can point out a code added without a sentence.
    return "The request failed.";
}

} // namespace

TransportError::TransportError(Code code, const std::string& detail)
    : Error(detail.empty() ? sentence(code) : sentence(code) + " " + detail), code(code) {}

} // namespace lumera
