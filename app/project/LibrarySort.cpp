#include "project/LibrarySort.h"

#include "Model/DateText.h"
#include "Platform/NaturalOrder.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

const std::array<QString, 4> names{QStringLiteral("opened"), QStringLiteral("added"),
                                   QStringLiteral("title"), QStringLiteral("length")};
const std::array<QString, 4> titles{QStringLiteral("Last opened"), QStringLiteral("Added"),
                                    QStringLiteral("Title"), QStringLiteral("Length")};
const QString separator = QStringLiteral(" \u00B7 ");

} // namespace

std::optional<LibrarySort> LibrarySort::fromName(const QString& name) {
    for (Value value : allCases)
        if (names[value] == name)
            return LibrarySort(value);
    return std::nullopt;
}

QString LibrarySort::name() const {
    return names[value_];
}

QString LibrarySort::menuTitle() const {
    return titles[value_];
}

std::vector<LibrarySummary> LibrarySort::sorted(std::vector<LibrarySummary> rows) const {
    auto before = [this](const LibrarySummary& a, const LibrarySummary& b) {
        switch (value_) {
        case opened: return a.sortDate() > b.sortDate();
        case added: return a.createdAt > b.createdAt;
        case title: return NaturalOrder::before(a.title, b.title);
        case length: return a.wordCount > b.wordCount;
        }
        return false;
    };
    std::stable_sort(rows.begin(), rows.end(), before);
    return rows;
}

ReadingState readingState(const LibrarySummary& row) {
    if (row.finishedAt) return ReadingState::finished;
    if (row.position < 1) return ReadingState::unread;
    return ReadingState::reading;
}

QString dayLabel(const Date& date, const Date& now, const Calendar& calendar) {
    const QTimeZone zone(calendar.timeZone);
    const QTimeZone used = zone.isValid() ? zone : QTimeZone::systemTimeZone();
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

std::optional<QString> progressLabel(const LibrarySummary& row) {
    if (row.finishedAt)
        return QStringLiteral("Finished");
    if (row.position <= 0 || row.tokenCount <= 0)
        return std::nullopt;
    const double share = std::floor(double(row.position) / double(row.tokenCount) * 100.0);
    const int percent = int(std::clamp(share, 1.0, 99.0));
    return QString::number(percent) + QStringLiteral("%");
}

} // namespace lumera
