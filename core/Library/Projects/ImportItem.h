#pragma once

#include "Model/Date.h"
#include "Model/Hashing.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lumera {

// One file of the bulk-import queue, as a row of "import_items" reads. Whether the run holds
// it in hand is kept in the table only.
struct ImportItem {
    enum class State { pending, stopped, imported, duplicate, failed };

    std::int64_t id = 0; // the queue's order
    QString location;    // standardized absolute path of the file
    State state = State::pending;
    std::optional<QString> detail; // why it failed
    std::optional<QUuid> documentID;
    Date addedAt;

    // The file's name with its extension, as well as it decodes.
    QString name() const;

    static std::optional<State> stateFromString(std::string_view text);
    static std::string_view toString(State state);

    friend bool operator==(const ImportItem&, const ImportItem&) = default;
};

// Items counted by state; an item in hand counts under its state.
struct ImportTally {
    int imported = 0;
    int duplicates = 0;
    int failed = 0;
    int pending = 0;
    int stopped = 0;

    int left() const { return pending + stopped; }
    int done() const { return imported + duplicates + failed; }
    int total() const { return left() + done(); }

    friend bool operator==(const ImportTally&, const ImportTally&) = default;
};

ImportTally tally(const std::vector<ImportItem>& items);

} // namespace lumera

template <> struct std::hash<lumera::ImportItem> {
    std::size_t operator()(const lumera::ImportItem& value) const noexcept {
        return lumera::Hashing::of(value.id, value.location, value.state, value.detail,
                                   value.documentID, value.addedAt);
    }
};

template <> struct std::hash<lumera::ImportTally> {
    std::size_t operator()(const lumera::ImportTally& value) const noexcept {
        return lumera::Hashing::of(value.imported, value.duplicates, value.failed, value.pending,
                                   value.stopped);
    }
};
