#pragma once

#include <QString>
#include <mutex>
#include <optional>
#include <utility>

namespace lumera {

// One remembered value and the key it was made for, shared between threads; the lock is held
// only to look at the entry or replace it, never while a value is being made.
template <class Value> class LastEntryCache {
public:
    std::optional<Value> find(const QString& key) const {
        std::lock_guard guard(lock_);
        if (entry_ && entry_->first == key) return entry_->second;
        return std::nullopt;
    }
    void keep(QString key, Value value) {
        std::lock_guard guard(lock_);
        entry_.emplace(std::move(key), std::move(value));
    }

private:
    mutable std::mutex lock_;
    std::optional<std::pair<QString, Value>> entry_;
};

} // namespace lumera
