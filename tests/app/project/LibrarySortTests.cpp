/*
 * Checks the orders a library can be sorted in and the short labels made from a document's day,
 * source and progress. Most of it is tables of cases compared with EXPECT_EQ, so a wrong case is
 * reported and the rest still run. `row` builds the summaries to sort, and `titles` reduces the
 * result to text, so that a failure shows the order at a glance.
 */
#include "project/LibrarySort.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

constexpr double day = 86400;

// Without `opened` the summary has no last opening at all, which is not the same as one at time 0.
LibrarySummary row(const QString& title, double created, std::optional<double> opened = {},
                   int words = 0) {
    LibrarySummary summary;
    summary.id = QUuid::createUuid();
    summary.title = title;
    summary.createdAt = Date{created};
    if (opened)
        summary.lastOpenedAt = Date{*opened};
    summary.wordCount = words;
    return summary;
}

QStringList titles(const std::vector<LibrarySummary>& rows) {
    QStringList out;
    for (const auto& r : rows)
        out << r.title;
    return out;
}

TEST(LibrarySortOrder, EachOrderSortsStably) {
    // A made-up present, so the cases do not depend on the clock.
    const double now = 1000 * day;
    struct Case {
        LibrarySort sort;
        std::vector<LibrarySummary> rows;
        QStringList expected;
    };
    // "Old" was opened just now yet comes second by date added, so opening has no say there.
    // "Chapter 2" before "Chapter 10" needs digits compared as numbers; character by character, 10
    // would come first. "Short" and "Also short" both have 10 words and keep their input order.
    const std::vector<Case> cases{
        // Never opened but added yesterday beats opened two days ago; ties keep input order.
        {LibrarySort::opened,
         {row("A", now - 9 * day, now - 2 * day), row("B", now - day), row("C", now - 5 * day),
          row("D", now - 5 * day)},
         {"B", "A", "C", "D"}},
        {LibrarySort::added,
         {row("Old", now - 3 * day, now), row("New", now - day)},
         {"New", "Old"}},
        {LibrarySort::title,
         {row("Chapter 10", 0), row("", 0), row("Chapter 2", 0)},
         {"", "Chapter 2", "Chapter 10"}},
        {LibrarySort::length,
         {row("Short", 0, {}, 10), row("Long", 0, {}, 900), row("Also short", 0, {}, 10)},
         {"Long", "Short", "Also short"}},
        {LibrarySort::length, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(c.sort.sorted(c.rows)), c.expected) << c.sort.name().toStdString();
}

TEST(LibrarySortOrder, NamesRoundTripAndUnknownNamesAreNone) {
    // Runs over `allCases`, so a value added to that list is covered without a change here.
    for (LibrarySort::Value value : LibrarySort::allCases)
        EXPECT_EQ(LibrarySort::fromName(LibrarySort(value).name()), LibrarySort(value));
    EXPECT_EQ(LibrarySort::fromName("size"), std::nullopt);
    EXPECT_EQ(LibrarySort(LibrarySort::opened).menuTitle(), QStringLiteral("Last opened"));
}

TEST(DayLabel, CountsCalendarDaysInTheReadersZone) {
    // London keeps UTC in early March, so the times below are also the reader's local times.
    const Calendar london{"Europe/London", "en_GB"};
    auto at = [](const char* text) {
        return Date::fromQDateTime(QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate));
    };
    struct Case {
        const char* date;
        const char* now;
        QString label;
    };
    // Midnight decides, not elapsed hours: two minutes across it make "Yesterday", while almost 24
    // hours within one day stay "Today". Six days back is still counted, seven gives the date, and
    // a date in the future reads "Today".
    const std::vector<Case> cases{
        {"2026-03-10T00:01:00Z", "2026-03-10T23:59:00Z", "Today"},
        {"2026-03-09T23:59:00Z", "2026-03-10T00:01:00Z", "Yesterday"},
        {"2026-03-04T12:00:00Z", "2026-03-10T12:00:00Z", "6 days ago"},
        {"2026-03-03T12:00:00Z", "2026-03-10T12:00:00Z", "3 Mar"},
        {"2026-03-12T12:00:00Z", "2026-03-10T12:00:00Z", "Today"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dayLabel(at(c.date), at(c.now), london), c.label) << c.date;
}

TEST(SourceLabel, NamesTheKindAndTheTrimmedApplication) {
    struct Case {
        Source::Kind kind;
        std::optional<QString> app;
        QString label;
    };
    // A blank application counts as none, a file never names its application, and research without
    // one falls back to a default name.
    const std::vector<Case> cases{
        {Source::Kind::selection, QStringLiteral("   "), "Selection"},
        {Source::Kind::selection, QStringLiteral(" Notes\n"), "Selection \u00B7 Notes"},
        {Source::Kind::file, QStringLiteral("Files"), "File"},
        {Source::Kind::web, std::nullopt, "Web"},
        {Source::Kind::paste, QStringLiteral("Mail"), "Pasted \u00B7 Mail"},
        {Source::Kind::research, std::nullopt, "Page \u00B7 Claude Code"},
        {Source::Kind::research, QStringLiteral("Codex"), "Page \u00B7 Codex"},
    };
    for (const Case& c : cases) {
        Source source;
        source.kind = c.kind;
        source.app = c.app;
        EXPECT_EQ(sourceLabel(source), c.label);
    }
}

TEST(ProgressLabel, IsNeverZeroOrAHundredBeforeTheEnd) {
    struct Case {
        int position;
        int tokens;
        bool finished;
        std::optional<QString> label;
    };
    // 1 of 10000 is 0.01% and is raised to 1%; 10000 of 10000 without a finish is held at 99%. No
    // tokens or position 0 gives no label, and a finish date wins even at position 0.
    const std::vector<Case> cases{
        {1, 10000, false, "1%"},     {10000, 10000, false, "99%"}, {5, 0, false, std::nullopt},
        {0, 100, false, std::nullopt}, {0, 100, true, "Finished"}, {37, 100, false, "37%"},
    };
    for (const Case& c : cases) {
        LibrarySummary summary;
        summary.position = c.position;
        summary.tokenCount = c.tokens;
        if (c.finished)
            summary.finishedAt = Date{1};
        EXPECT_EQ(progressLabel(summary), c.label) << c.position << "/" << c.tokens;
    }
}

} // namespace
