#pragma once

#include <QtGlobal>
#include <chrono>
#include <optional>

namespace lumera {

// A request to open something that takes a while: whether its result may still come to
// the front is decided by when it was made and which program was in front then.
struct OpenRequest {
    using Instant = std::chrono::steady_clock::time_point;
    Instant start;
    std::optional<qint64> app; // the frontmost program's process, none when none was

    static constexpr std::chrono::seconds freshFor{2};
    bool canActivate(Instant now, const std::optional<qint64>& frontmost) const {
        if (now - start >= freshFor) return false;
        return frontmost == app;
    }
};

} // namespace lumera
