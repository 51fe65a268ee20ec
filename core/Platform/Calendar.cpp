#include "Platform/Calendar.h"

#include <QLocale>
#include <QTimeZone>

namespace lumera {

Calendar Calendar::current() {
    return Calendar{QTimeZone::systemTimeZoneId(), QLocale().name().toUtf8()};
}

} // namespace lumera
