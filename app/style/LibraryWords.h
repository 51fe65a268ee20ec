#pragma once

#include "Model/Date.h"
#include "Model/Source.h"
#include "Platform/Calendar.h"

#include <QString>

namespace lumera {

// "Today", "Yesterday", "3 days ago", else the day and short month in the locale's order.
QString dayLabel(const Date& date, const Date& now, const Calendar& calendar);
// Where a document came from: "Selection · Notes", "File", "Page · Claude Code", ...
QString sourceLabel(const Source& source);

} // namespace lumera
