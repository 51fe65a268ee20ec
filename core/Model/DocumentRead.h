#pragma once

#include "Model/ReadState.h"

#include <optional>

namespace lumera {

// The reading dates of one document; all absent for a document without a reading row.
struct DocumentRead {
    std::optional<Date> importedAt;
    std::optional<Date> savedAt;
    std::optional<Date> openedAt;
    std::optional<Date> skimmedAt;
    std::optional<Date> readAt;
    std::optional<Date> lastAt;

    // The latest milestone that has a date; `lastAt` takes no part.
    ReadState state() const;
    // The date of the milestone that decided the state; none for unread.
    std::optional<Date> date() const;
    // "Skimmed" and its date, the read date alone, or "Not yet" with how far through.
    QString readLine(const std::optional<QString>& through, const Date& now,
                     const Calendar& calendar) const;

    friend bool operator==(const DocumentRead&, const DocumentRead&) = default;
};

} // namespace lumera
