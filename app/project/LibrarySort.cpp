#include "project/LibrarySort.h"

#include "Platform/NaturalOrder.h"

#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

const std::array<QString, 4> names{QStringLiteral("opened"), QStringLiteral("added"),
                                   QStringLiteral("title"), QStringLiteral("length")};
const std::array<QString, 4> titles{QStringLiteral("Last opened"), QStringLiteral("Added"),
                                    QStringLiteral("Title"), QStringLiteral("Length")};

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

bool LibrarySort::before(const LibrarySummary& a, const LibrarySummary& b) const {
    switch (value_) {
    case opened: return a.sortDate() > b.sortDate();
    case added: return a.createdAt > b.createdAt;
    case title: return NaturalOrder::before(a.title, b.title);
    case length: return a.wordCount > b.wordCount;
    }
    return false;
}

std::vector<LibrarySummary> LibrarySort::sorted(std::vector<LibrarySummary> rows) const {
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const LibrarySummary& a, const LibrarySummary& b) { return before(a, b); });
    return rows;
}

void LibrarySort::sort(std::vector<const LibrarySummary*>& rows) const {
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const LibrarySummary* a, const LibrarySummary* b) { return before(*a, *b); });
}

ReadingState readingState(const LibrarySummary& row) {
    if (row.finishedAt) return ReadingState::finished;
    if (row.position < 1) return ReadingState::unread;
    return ReadingState::reading;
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
