#pragma once

#include <QByteArray>
#include <QString>

namespace lumera {

// What date formatting needs of the reader's calendar: a time zone and a locale.
// Passed in by callers so that tests can fix both.
struct Calendar {
    QByteArray timeZone; // an IANA id such as "Europe/Paris"
    QByteArray locale;   // an ICU locale id such as "en_US"

    static Calendar current();
    friend bool operator==(const Calendar&, const Calendar&) = default;
};

} // namespace lumera
