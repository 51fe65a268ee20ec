#pragma once

#include "Model/Document.h"

#include <QString>
#include <future>
#include <optional>

namespace lumera::LaunchRead {

// The file a launch opens, read from the program's first moments: making the application
// and its window takes longer than the reading could have gone on meanwhile. Its reading
// plan is begun as soon as it is read, as for a file read ahead by the import queue.
// Called on the main thread before the application is made, once Qt knows that thread.
void start(const QString& path);
// The read begun for `path`, once; none when none was begun for it.
std::optional<std::future<Document>> take(const QString& path);

} // namespace lumera::LaunchRead
