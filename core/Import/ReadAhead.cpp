/*
 * Keeps reads in progress as futures in a locked map keyed by standardized path: `start` and
 * `adopt` put them in, `take` and the function from `reader` move them out. That function shares
 * ownership of the map, so it works after the object is gone.
 */
#include "Import/ReadAhead.h"

#include "Platform/FolderPath.h"
#include "Platform/LargeStackThread.h"

#include <future>
#include <map>
#include <mutex>

namespace lumera {

struct ReadAhead::Reads {
    BulkImport::Read read;
    std::mutex lock;
    std::map<QString, std::future<Document>> begun; // by standardized path

    std::optional<std::future<Document>> take(const QString& path) {
        std::lock_guard guard(lock);
        const auto found = begun.find(FolderPath::standardized(path));
        if (found == begun.end()) return std::nullopt;
        std::future<Document> taken = std::move(found->second);
        begun.erase(found);
        return taken;
    }
};

ReadAhead::ReadAhead(BulkImport::Read read) : reads_(std::make_shared<Reads>()) {
    reads_->read = std::move(read);
}

void ReadAhead::adopt(const QString& path, std::future<Document> begun) {
    std::lock_guard guard(reads_->lock);
    reads_->begun.try_emplace(FolderPath::standardized(path), std::move(begun));
}

std::optional<std::future<Document>> ReadAhead::take(const QString& path) {
    return reads_->take(path);
}

void ReadAhead::start(const QString& path) {
    const QString key = FolderPath::standardized(path);
    auto promise = std::make_shared<std::promise<Document>>();
    {
        // The future is in the map before the thread starts, so a take right after this call finds
        // it.
        std::lock_guard guard(reads_->lock);
        if (reads_->begun.count(key)) return;
        reads_->begun.emplace(key, promise->get_future());
    }
    LargeStackThread::start([promise, read = reads_->read, path] {
        // An exception from the read goes into the promise, and `get` throws it again for the
        // taker.
        try {
            promise->set_value(read(path));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
}

BulkImport::Read ReadAhead::reader() const {
    return [reads = reads_](const QString& path) {
        // `take` has released the lock by the time `get` waits, so a slow read holds up no other
        // path.
        if (std::optional<std::future<Document>> begun = reads->take(path)) return begun->get();
        return reads->read(path);
    };
}

void ReadAhead::clear() {
    std::lock_guard guard(reads_->lock);
    reads_->begun.clear();
}

} // namespace lumera
