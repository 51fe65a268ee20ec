#pragma once

#include "Quiz/ModelConnection.h"
#include "reader/ReaderSettings.h"

#include <QString>
#include <functional>
#include <optional>

namespace lumera {

// The reader's saved Claude Code program as a connection. The program named by the setting
// is only ever used when it is a regular executable file; it is run directly, never through
// a shell.
namespace SavedConnection {

// The connection for `path`, or none when it is not a regular executable file.
std::optional<ModelConnection> forProgram(const QString& path);
// With `confirmed`, the connection is wrapped (once) as confirmed to send credentials.
std::optional<ModelConnection> confirming(std::optional<ModelConnection> connection, bool confirmed);
// Reads the setting and checks the file on a worker thread; `done` runs on the main thread.
void load(const ReaderSettings& settings, bool confirmed,
          std::function<void(std::optional<ModelConnection>)> done);

} // namespace SavedConnection

} // namespace lumera
