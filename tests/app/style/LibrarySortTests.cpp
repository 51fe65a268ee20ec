/*
 * Puts library entries through the sort orders and the functions that word their labels, comparing
 * each result with a table of expected values. Small builders turn ISO strings into dates and
 * dates into summaries, so a case reads as plain text. The present moment and the calendar are
 * passed in by the tests, so the day labels checked here rest on neither the machine's clock nor
 * its zone.
 */
#include "style/LibrarySort.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

// The zone decides where a day begins and the locale how a date is worded. London is on UTC in
// early March, so the Z times below are also its local times.
const Calendar london{"Europe/London", "en_GB"};

// The strings end in Z and so parse as UTC; without it Qt would read them in the machine's own
// zone.
Date at(const char* iso) {
    return Date::fromQDateTime(QDateTime::fromString(iso, Qt::ISODate));
}

// The id is random, so the tests tell entries apart by title. With no opened time given,
// lastOpenedAt stays as the summary starts out.
LibrarySummary summary(const char* title, const char* created,
                       std::optional<const char*> opened = std::nullopt, int words = 100) {
    LibrarySummary s;
    s.id = QUuid::createUuid();
    s.title = title;
    s.createdAt = at(created);
    if (opened) s.lastOpenedAt = at(*opened);
    s.wordCount = words;
    return s;
}

QStringList titles(const std::vector<LibrarySummary>& list) {
    QStringList out;
    for (const LibrarySummary& s : list)
        out << s.title;
    return out;
}

// An entry never opened is placed by the day it was added: the untitled one of 9 March comes
// before "Chapter 10", opened on 8 March. Dates and lengths run from newest and longest down,
// while titles run upwards with their numbers read as numbers, 2 before 10, and the empty title
// first. Ties keep the order given: three entries have 300 words and stay as "Chapter 10", "",
// "Atlas".
TEST(LibrarySort, EachOrderSortsStablyByItsKey) {
    const std::vector<LibrarySummary> library = {
        summary("Chapter 10", "2026-03-01T10:00:00Z", "2026-03-08T10:00:00Z", 300),
        summary("", "2026-03-09T10:00:00Z", std::nullopt, 300),
        summary("Chapter 2", "2026-03-05T10:00:00Z", std::nullopt, 900),
        summary("Atlas", "2026-03-05T10:00:00Z", std::nullopt, 300),
    };
    const struct {
        LibrarySort sort;
        QStringList expected;
    } cases[] = {
        {LibrarySort::opened, {"", "Chapter 10", "Chapter 2", "Atlas"}},
        {LibrarySort::added, {"", "Chapter 2", "Atlas", "Chapter 10"}},
        {LibrarySort::title, {"", "Atlas", "Chapter 2", "Chapter 10"}},
        {LibrarySort::length, {"Chapter 2", "Chapter 10", "", "Atlas"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titles(LibrarySorts::sorted(c.sort, library)), c.expected)
            << LibrarySorts::rawValue(c.sort).toStdString();
    EXPECT_TRUE(LibrarySorts::sorted(LibrarySort::title, {}).empty());
}

// Each order must survive being written as its stored name and read again. A name that belongs to
// none gives no value rather than a default order.
TEST(LibrarySort, StoredNamesReadBackAndOthersGiveNone) {
    for (LibrarySort sort : {LibrarySort::opened, LibrarySort::added, LibrarySort::title,
                             LibrarySort::length})
        EXPECT_EQ(LibrarySorts::fromRaw(LibrarySorts::rawValue(sort)), sort);
    EXPECT_FALSE(LibrarySorts::fromRaw("size"));
    EXPECT_EQ(LibrarySorts::menuName(LibrarySort::opened), "Last opened");
}

// Dates are compared, not hours: 23 hours 58 minutes within one date is "Today", while two minutes
// across midnight is "Yesterday". Six days back is still counted, seven gives the date itself, and
// a date in the future reads as "Today".
TEST(DayLabel, CountsCalendarDaysInTheReadersZone) {
    const struct {
        const char* date;
        const char* now;
        const char* expected;
    } cases[] = {
        {"2026-03-10T00:01:00Z", "2026-03-10T23:59:00Z", "Today"},
        {"2026-03-09T23:59:00Z", "2026-03-10T00:01:00Z", "Yesterday"},
        {"2026-03-04T12:00:00Z", "2026-03-10T12:00:00Z", "6 days ago"},
        {"2026-03-03T12:00:00Z", "2026-03-10T12:00:00Z", "3 Mar"},
        {"2026-03-12T12:00:00Z", "2026-03-10T12:00:00Z", "Today"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dayLabel(at(c.date), at(c.now), london), c.expected) << c.date;
    // 23:30 of the day before in New York is already that day in London.
    const Calendar newYork{"America/New_York", "en_US"};
    // New York is four hours behind UTC here, summer time having begun on 8 March, so noon UTC is
    // 08:00 on the 10th there.
    EXPECT_EQ(dayLabel(at("2026-03-10T03:30:00Z"), at("2026-03-10T12:00:00Z"), newYork),
              "Yesterday");
    EXPECT_EQ(dayLabel(at("2026-03-10T03:30:00Z"), at("2026-03-10T12:00:00Z"), london), "Today");
}

// An app name of nothing but spaces counts as none. A file keeps its bare label even when an app
// is given, and research without an app falls back on a name of its own.
TEST(SourceLabel, NamesTheKindAndTheTrimmedApp) {
    const struct {
        Source::Kind kind;
        std::optional<QString> app;
        const char* expected;
    } cases[] = {
        {Source::Kind::selection, QStringLiteral("   "), "Selection"},
        {Source::Kind::selection, QStringLiteral(" Notes\n"), "Selection · Notes"},
        {Source::Kind::file, QStringLiteral("Notes"), "File"},
        {Source::Kind::web, std::nullopt, "Web"},
        {Source::Kind::paste, QStringLiteral("Mail"), "Pasted · Mail"},
        {Source::Kind::research, std::nullopt, "Page · Claude Code"},
        {Source::Kind::research, QStringLiteral("Codex"), "Page · Codex"},
    };
    for (const auto& c : cases) {
        Source source;
        source.kind = c.kind;
        source.app = c.app;
        EXPECT_EQ(sourceLabel(source), QString::fromUtf8(c.expected));
    }
}

// One token of 10000 is 0.01 percent, raised to 1; all 10000 stop at 99, since only a finishing
// date gives "Finished", and that holds even at position 0. A position of zero or less, or an
// empty text, gives no label, which also keeps the division away from zero tokens.
TEST(ProgressLabel, FinishedOrAWholePercentKeptWithinOneAndNinetyNine) {
    const struct {
        int position;
        int tokens;
        bool finished;
        std::optional<QString> expected;
    } cases[] = {
        {1, 10000, false, QStringLiteral("1%")},   {10000, 10000, false, QStringLiteral("99%")},
        {370, 1000, false, QStringLiteral("37%")}, {0, 1000, true, QStringLiteral("Finished")},
        {0, 1000, false, std::nullopt},            {5, 0, false, std::nullopt},
        {-3, 10, false, std::nullopt},
    };
    for (const auto& c : cases) {
        LibrarySummary s;
        s.position = c.position;
        s.tokenCount = c.tokens;
        // Only the presence of a date matters here, so an arbitrary one will do.
        if (c.finished) s.finishedAt = Date{1};
        EXPECT_EQ(progressLabel(s), c.expected) << c.position << "/" << c.tokens;
    }
}

} // namespace
} // namespace lumera
