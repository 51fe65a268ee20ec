#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/MemoryForget.h"

#include <string>

namespace lumera {

void LibraryDatabase::forget(const MemoryForget::Scope& scope) {
    forgetRows(scope);
    while (mergeDeletedText()) {
    }
    purgeForgotten();
}

void LibraryDatabase::forgetRows(const MemoryForget::Scope& scope) {
    // What this connection remembers of a document must not outlive the rows.
    known_.clear();
    MemoryForget::remove(scope, *connection_);
    // The deletions are committed, so their segment is in the index and the merges take it in.
    connection_->write([&] { beginDeletedTextMerges(); });
}

void LibraryDatabase::purgeForgotten() {
    // With the merges done the full merge inside finds a single segment and writes nothing.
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
