#pragma once

#include "Library/Highlights/MarginHold.h"
#include "Quiz/ModelConnection.h"
#include "Quiz/ModelError.h"

#include <exception>

namespace lumera {

// The connection a margin road sends through: after "Send anyway" the writer sends
// unscanned, and a connection already confirmed is not wrapped again.
inline ModelConnection confirmedIf(const ModelConnection& connection, bool confirmed) {
    if (!confirmed || connection.confirmedInner())
        return connection;
    return ModelConnection::secretsConfirmed(connection);
}

// The hold a road's failure leaves on its thread: the secret hold when the scan stopped it,
// else the failure's own sentence.
inline MarginHold holdFor(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const SecretHeld& held) {
        return MarginHold::secret(held.kinds);
    } catch (...) {
        return MarginHold::failed(ModelFailure::message(failure));
    }
}

} // namespace lumera
