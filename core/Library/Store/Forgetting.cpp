#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/MemoryForget.h"

#include <string>

namespace lumera {

void LibraryDatabase::forget(const MemoryForget::Scope& scope) {
    // What this connection remembers of a document must not outlive the rows.
    known_.clear();
    MemoryForget::remove(scope, *connection_);
    MemoryForget::purge(*connection_);
    giveBackFreePages();
}

void LibraryDatabase::forgetAll() {
    known_.clear();
    connection_->write([&] {
        for (const char* table : MemoryForget::eraseOrder)
            connection_->execute(std::string("DELETE FROM ") + table);
    });
    MemoryForget::purge(*connection_);
    giveBackFreePages();
}

} // namespace lumera
