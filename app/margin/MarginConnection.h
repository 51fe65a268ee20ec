#pragma once

#include "Quiz/ModelConnection.h"

namespace lumera {

// The connection a margin road sends through: after "Send anyway" the writer sends
// unscanned, and a connection already confirmed is not wrapped again.
inline ModelConnection confirmedIf(const ModelConnection& connection, bool confirmed) {
    if (!confirmed || connection.confirmedInner())
        return connection;
    return ModelConnection::secretsConfirmed(connection);
}

} // namespace lumera
