#pragma once

#include <cstddef>
#include <memory>

namespace lumera {

// Every program started through Subprocess that has not ended yet, so that quitting can
// end them all.
namespace RunningPrograms {

// One running program as the registry sees it.
class Entry {
public:
    virtual ~Entry() = default;
    // Asks the program to end; returns at once.
    virtual void stop() = 0;
};

void add(const std::shared_ptr<Entry>& entry);
void remove(const Entry* entry);
std::size_t count();

// Asks every running program to end (their process groups get SIGTERM, then SIGKILL after a
// short grace) and returns at once; each leaves the registry when its run ends.
void stopAll();

} // namespace RunningPrograms

} // namespace lumera
