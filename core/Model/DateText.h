#pragma once

#include "Model/Date.h"
#include "Platform/Calendar.h"

#include <QString>

namespace lumera {

namespace DateText {

// The date in the calendar's zone, written with the locale's best pattern for an ICU
// skeleton ("MMMd" gives "Mar 3" in English); empty when ICU cannot make the pattern.
QString format(const Date& date, const char* skeleton, const Calendar& calendar);

// How long ago `then` was, seen from `now`, in the locale's words with full units: the
// largest whole unit of the calendar's difference (years, months, weeks, days, hours,
// minutes, seconds), named where the language has a name for it ("yesterday", "last week",
// "2 weeks ago", "now"). A time after `now` reads forward ("tomorrow"). Empty when ICU fails.
QString relative(const Date& then, const Date& now, const Calendar& calendar);

} // namespace DateText

} // namespace lumera
