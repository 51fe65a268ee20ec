// The store's memo of stored documents' sources, for checks that meet one id many times.
#include "Library/LibraryStore.h"

#include <QHash>

namespace lumera {

std::function<std::optional<Source>(const QUuid&)> LibraryStore::sourceLookup() {
    auto known = std::make_shared<QHash<QUuid, std::optional<Source>>>();
    return [this, known](const QUuid& id) -> std::optional<Source> {
        if (auto found = known->constFind(id); found != known->cend()) return *found;
        std::optional<Source> source;
        try {
            if (std::optional<LibraryEntry> entry = loadEntry(id)) source = entry->document.source;
        } catch (const Error&) {
            // Unreadable is answered as absent, and remembered as such.
        }
        known->insert(id, source);
        return source;
    };
}

} // namespace lumera
