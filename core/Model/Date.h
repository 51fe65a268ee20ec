#pragma once

#include <QDateTime>

#include <compare>

namespace lumera {

// A point in time as stored everywhere in the library: seconds (with fraction) since
// 2001-01-01 00:00:00 UTC. Kept as the stored number so that a stored date reads back
// bit for bit.
struct Date {
    // Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
    static constexpr double referenceUnixSeconds = 978307200.0;

    double sinceReference = 0;

    static Date fromUnixSeconds(double seconds) { return {seconds - referenceUnixSeconds}; }
    static Date fromQDateTime(const QDateTime& time) {
        return fromUnixSeconds(double(time.toMSecsSinceEpoch()) / 1000.0);
    }

    double unixSeconds() const { return sinceReference + referenceUnixSeconds; }
    QDateTime toQDateTime() const {
        return QDateTime::fromMSecsSinceEpoch(qint64(unixSeconds() * 1000.0), Qt::UTC);
    }

    friend auto operator<=>(const Date&, const Date&) = default;
};

} // namespace lumera
