#pragma once

// What forgetting a document would remove besides it, told to the reader before it goes.

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

struct ForgetCounts {
    std::vector<QUuid> pages; // research pages resting on it, in the library's order
    int ideas = 0;            // highlights
    int notes = 0;            // margin threads that carry a note

    // "1 page, 2 highlights and 3 notes"; none when there is nothing to name.
    std::optional<QString> line() const;

    friend bool operator==(const ForgetCounts&, const ForgetCounts&) = default;
};

} // namespace lumera
