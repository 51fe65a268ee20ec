/*
 * Orders a library's documents and words the small labels shown beside them. A sort choice moves
 * as an enum value and is turned into a raw name for storage and back, into a menu title, or into
 * the comparison that sorts the summaries. The label functions keep no state; they turn a
 * document's date, source or reading position into a short text.
 */
#include "style/LibrarySort.h"

#include "Library/DateText.h"
#include "Platform/NaturalOrder.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// Both tables are indexed by the enum's number, so their order must match LibrarySort; a new order
// also needs the bound of 4 in fromRaw raised.
constexpr const char* rawNames[] = {"opened", "added", "title", "length"};
constexpr const char* menuNames[] = {"Last opened", "Added", "Title", "Length"};
const QString separator = QStringLiteral(" · ");

QDate dayOf(const Date& date, const QTimeZone& zone) {
    return date.toQDateTime().toTimeZone(zone).date();
}

} // namespace

namespace LibrarySorts {

QString rawValue(LibrarySort sort) {
    return QString::fromLatin1(rawNames[int(sort)]);
}

// The match is exact and case-sensitive: "title" is found, "Title" gives nullopt.
std::optional<LibrarySort> fromRaw(const QString& raw) {
    for (int i = 0; i < 4; ++i)
        if (raw == QLatin1String(rawNames[i])) return LibrarySort(i);
    return std::nullopt;
}

QString menuName(LibrarySort sort) {
    return QString::fromLatin1(menuNames[int(sort)]);
}

std::vector<LibrarySummary> sorted(LibrarySort sort, std::vector<LibrarySummary> summaries) {
    // Dates and lengths run from largest to smallest. The comparisons must stay strict, since
    // std::stable_sort needs equal keys to compare false both ways.
    const auto before = [sort](const LibrarySummary& a, const LibrarySummary& b) {
        switch (sort) {
        case LibrarySort::opened: return a.sortDate() > b.sortDate();
        case LibrarySort::added: return a.createdAt > b.createdAt;
        case LibrarySort::title: return NaturalOrder::before(a.title, b.title);
        case LibrarySort::length: return a.wordCount > b.wordCount;
        }
        return false;
    };
    std::stable_sort(summaries.begin(), summaries.end(), before);
    return summaries;
}

} // namespace LibrarySorts

QString dayLabel(const Date& date, const Date& now, const Calendar& calendar) {
    QTimeZone zone(calendar.timeZone);
    if (!zone.isValid()) zone = QTimeZone::systemTimeZone();
    // Calendar days are counted, not spans of 24 hours: from 23:50 to 00:10 is one day, so
    // "Yesterday". A date after now gives a negative count and reads "Today".
    const qint64 days = dayOf(date, zone).daysTo(dayOf(now, zone));
    if (days <= 0) return QStringLiteral("Today");
    if (days == 1) return QStringLiteral("Yesterday");
    if (days < 7) return QString::number(days) + QStringLiteral(" days ago");
    return DateText::format(date, "dMMM", calendar);
}

QString sourceLabel(const Source& source) {
    const QString app = source.app.value_or(QString()).trimmed();
    const auto with = [&app](const QString& word) {
        return app.isEmpty() ? word : word + separator + app;
    };
    switch (source.kind) {
    case Source::Kind::selection: return with(QStringLiteral("Selection"));
    case Source::Kind::file: return QStringLiteral("File");
    case Source::Kind::web: return with(QStringLiteral("Web"));
    case Source::Kind::paste: return with(QStringLiteral("Pasted"));
    case Source::Kind::research:
        return QStringLiteral("Page") + separator +
               (app.isEmpty() ? QStringLiteral("Claude Code") : app);
    }
    return QStringLiteral("File");
}

std::optional<QString> progressLabel(const LibrarySummary& summary) {
    if (summary.finishedAt) return QStringLiteral("Finished");
    if (summary.position <= 0 || summary.tokenCount <= 0) return std::nullopt;
    // Rounded down, then clamped: 599 of 1000 gives 59%, 2 of 1000 gives 1%, and 1000 of 1000
    // stays at 99% until finishedAt is set.
    const double share = std::floor(double(summary.position) / summary.tokenCount * 100);
    return QString::number(int(std::clamp(share, 1.0, 99.0))) + u'%';
}

} // namespace lumera
