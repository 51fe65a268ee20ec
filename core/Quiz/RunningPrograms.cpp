#include "Quiz/RunningPrograms.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace lumera::RunningPrograms {

namespace {

struct Registry {
    std::mutex lock; // held only to add, remove or copy, never while a program is stopped
    std::unordered_map<const Entry*, std::shared_ptr<Entry>> running;
};

Registry& registry() {
    static auto* shared = new Registry; // never released: runs may end during exit
    return *shared;
}

} // namespace

void add(const std::shared_ptr<Entry>& entry) {
    std::lock_guard guard(registry().lock);
    registry().running.emplace(entry.get(), entry);
}

void remove(const Entry* entry) {
    std::lock_guard guard(registry().lock);
    registry().running.erase(entry);
}

std::size_t count() {
    std::lock_guard guard(registry().lock);
    return registry().running.size();
}

void stopAll() {
    std::vector<std::shared_ptr<Entry>> entries;
    {
        std::lock_guard guard(registry().lock);
        for (const auto& [key, entry] : registry().running)
            entries.push_back(entry);
    }
    for (const auto& entry : entries)
        entry->stop();
}

} // namespace lumera::RunningPrograms
