/*
 * Words reading times, days and document sources as short English labels. The functions keep no
 * state between calls; only the date of an older document is left to the calendar's formatting.
 */
#include "style/LibraryWords.h"

#include "Model/DateText.h"

#include <QTimeZone>
#include <algorithm>

namespace lumera {

QString minutesLabel(int minutes) {
    // Zero and negative times are raised to one minute. 90 splits into 1 and 30 for "1 h 30 min",
    // while 120 leaves no rest and reads "2 h".
    const int m = std::max(minutes, 1);
    if (m < 60) return QString::number(m) + QStringLiteral(" min");
    const int hours = m / 60, rest = m % 60;
    if (rest == 0) return QString::number(hours) + QStringLiteral(" h");
    return QString::number(hours) + QStringLiteral(" h ") + QString::number(rest) +
           QStringLiteral(" min");
}

namespace {
const QString separator = QStringLiteral(" · ");
} // namespace

QString dayLabel(const Date& date, const Date& now, const Calendar& calendar) {
    const QTimeZone zone(calendar.timeZone);
    const QTimeZone used = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    // Both moments are taken to the same zone before their times are dropped, so the count changes
    // at that zone's midnight.
    const QDate day = date.toQDateTime().toTimeZone(used).date();
    const QDate today = now.toQDateTime().toTimeZone(used).date();
    const qint64 days = day.daysTo(today);
    if (days <= 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    if (days <= 6)
        return QString::number(days) + QStringLiteral(" days ago");
    return DateText::format(date, "dMMM", calendar);
}

QString sourceLabel(const Source& source) {
    // A missing app and one of blanks alone both end up empty, so no separator is left dangling
    // after the word.
    const QString app = source.app ? source.app->trimmed() : QString();
    auto with = [&](const QString& word) { return app.isEmpty() ? word : word + separator + app; };
    switch (source.kind) {
    case Source::Kind::selection: return with(QStringLiteral("Selection"));
    case Source::Kind::file: return QStringLiteral("File");
    case Source::Kind::web: return with(QStringLiteral("Web"));
    case Source::Kind::paste: return with(QStringLiteral("Pasted"));
    case Source::Kind::research:
        return QStringLiteral("Page") + separator +
               (app.isEmpty() ? QStringLiteral("Claude Code") : app);
    }
    return {};
}

} // namespace lumera
