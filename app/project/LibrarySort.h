#pragma once

#include "Library/Store/LibraryEntry.h"
#include "style/LibraryWords.h"
#include "Platform/Calendar.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace lumera {

// The orders in which a project or folder page lists its documents; stored by name.
class LibrarySort {
public:
    enum Value { opened, added, title, length };
    static constexpr std::array<Value, 4> allCases{opened, added, title, length};

    constexpr LibrarySort(Value value = opened) : value_(value) {}
    static std::optional<LibrarySort> fromName(const QString& name);

    Value value() const { return value_; }
    QString name() const;
    // The sort menu's wording: "Last opened", "Added", "Title", "Length".
    QString menuTitle() const;

    // A stable sort: documents with equal keys keep their input order.
    std::vector<LibrarySummary> sorted(std::vector<LibrarySummary> rows) const;
    // The same order over rows held elsewhere, without copying them.
    void sort(std::vector<const LibrarySummary*>& rows) const;
    // Whether `a` goes before `b` in this order.
    bool before(const LibrarySummary& a, const LibrarySummary& b) const;

    friend bool operator==(LibrarySort, LibrarySort) = default;

private:
    Value value_;
};

// The read state of a library row.
enum class ReadingState { reading, unread, finished };
ReadingState readingState(const LibrarySummary& row);

// "Finished", or the share read as "1%" to "99%"; none before reading starts.
std::optional<QString> progressLabel(const LibrarySummary& row);

} // namespace lumera
