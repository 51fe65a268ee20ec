#pragma once

#include "Model/Date.h"
#include "Platform/Calendar.h"

#include <QString>

namespace lumera {

namespace DateText {

// The date in the calendar's zone, written with the locale's best pattern for an ICU
// skeleton ("MMMd" gives "Mar 3" in English); empty when ICU cannot make the pattern.
QString format(const Date& date, const char* skeleton, const Calendar& calendar);

} // namespace DateText

} // namespace lumera
