#pragma once

#include "Model/Date.h"

#include <functional>

namespace lumera {

// The one way core code reads the time, so that tests can set it.
using Clock = std::function<Date()>;

inline Date systemNow() {
    return Date::fromQDateTime(QDateTime::currentDateTimeUtc());
}
inline Clock systemClock() {
    return systemNow;
}

} // namespace lumera
