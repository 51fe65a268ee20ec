#pragma once

#include "Model/Date.h"
#include "Platform/Calendar.h"

#include <QString>
#include <optional>

namespace lumera {

// A period of time from its first instant up to (not including) the first instant after it.
struct DateInterval {
    Date start;
    Date end;
    friend bool operator==(const DateInterval&, const DateInterval&) = default;
};

// The one date phrase of a question ("last week", "in March", "this winter", "in 2023"), cut out
// and turned into an interval in the reader's calendar. Pure; `now` and the calendar are the
// caller's.
namespace PassageDates {

struct Parsed {
    QString text; // the question with the phrase replaced by one space
    std::optional<DateInterval> interval;
    std::optional<QString> words; // the phrase as written
    friend bool operator==(const Parsed&, const Parsed&) = default;
};

Parsed parse(const QString& text, Date now, const Calendar& calendar);

} // namespace PassageDates

} // namespace lumera
