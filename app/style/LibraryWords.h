#pragma once

#include "Model/Date.h"
#include "Model/Source.h"
#include "Platform/Calendar.h"

#include <QString>

namespace lumera {

// "Today", "Yesterday", "3 days ago", else the day and short month in the locale's order.
QString dayLabel(const Date& date, const Date& now, const Calendar& calendar);
// A reading time: "1 min" at the least, "59 min", "1 h", "1 h 30 min".
QString minutesLabel(int minutes);
// Where a document came from: "Selection · Notes", "File", "Page · Claude Code", ...
QString sourceLabel(const Source& source);

} // namespace lumera
