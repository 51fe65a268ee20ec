/*
 * Checks how a date phrase in a search text is found, turned into an interval and cut out of the
 * text. The reference time and calendar are passed to parse(), so the results do not depend on the
 * day or place the tests run. Each result has three parts that are checked together or apart: the
 * remaining text, the words cut out and the interval.
 */
#include "Library/Search/PassageDates.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// The hour is local to the zone and the result is a moment in time: midnight on February 10 in
// Tokyo is 15:00 UTC on the 9th.
Date at(int year, int month, int day, int hour = 0, const char* zone = "UTC") {
    return Date::fromQDateTime(
        QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone(QByteArray(zone))));
}

DateInterval between(Date start, Date end) {
    return {start, end};
}

const Calendar mondayUtc{"UTC", "en_GB"}; // weeks start on Monday
// Noon, not midnight, tells two sorts of phrase apart: "last week" runs between midnights, while
// "past week" runs back from this very hour.
const Date monday = at(2025, 2, 10, 12);

} // namespace

TEST(PassageDates, NamedPeriodsAgainstAFixedDay) {
    struct Case {
        const char* text;
        DateInterval interval;
    };
    // A bare or "this" month is the latest one that has begun: seen from February 2025, March is
    // that of 2024 but February that of 2025. "last" passes over the one still running, so "last
    // February" is 2024. A winter takes the year it ends in: "winter 2024" begins in December
    // 2023. An interval ends where the next period starts.
    const Case cases[] = {
        {"in March", between(at(2024, 3, 1), at(2024, 4, 1))},
        {"this March", between(at(2024, 3, 1), at(2024, 4, 1))},
        {"last March", between(at(2024, 3, 1), at(2024, 4, 1))},
        {"in February", between(at(2025, 2, 1), at(2025, 3, 1))},
        {"this February", between(at(2025, 2, 1), at(2025, 3, 1))},
        {"last February", between(at(2024, 2, 1), at(2024, 3, 1))},
        {"this winter", between(at(2024, 12, 1), at(2025, 3, 1))},
        {"in winter", between(at(2024, 12, 1), at(2025, 3, 1))},
        {"last winter", between(at(2023, 12, 1), at(2024, 3, 1))},
        {"last summer", between(at(2024, 6, 1), at(2024, 9, 1))},
        {"in winter 2024", between(at(2023, 12, 1), at(2024, 3, 1))},
        {"in May 2021", between(at(2021, 5, 1), at(2021, 6, 1))},
        {"during March of 2023", between(at(2023, 3, 1), at(2023, 4, 1))},
        {"from autumn", between(at(2024, 9, 1), at(2024, 12, 1))},
        {"in fall", between(at(2024, 9, 1), at(2024, 12, 1))},
        {"in 2023", between(at(2023, 1, 1), at(2024, 1, 1))},
        {"from 1999", between(at(1999, 1, 1), at(2000, 1, 1))},
        {"today", between(at(2025, 2, 10), at(2025, 2, 11))},
        {"yesterday", between(at(2025, 2, 9), at(2025, 2, 10))},
        {"this week", between(at(2025, 2, 10), at(2025, 2, 17))},
        {"last week", between(at(2025, 2, 3), at(2025, 2, 10))},
        {"past week", between(at(2025, 2, 3, 12), monday)},
        {"this month", between(at(2025, 2, 1), at(2025, 3, 1))},
        {"last month", between(at(2025, 1, 1), at(2025, 2, 1))},
        {"this year", between(at(2025, 1, 1), at(2026, 1, 1))},
        {"last year", between(at(2024, 1, 1), at(2025, 1, 1))},
        {"past year", between(at(2024, 2, 10, 12), monday)},
    };
    for (const Case& c : cases) {
        const auto parsed = PassageDates::parse(c.text, monday, mondayUtc);
        // Stops the test here, since the next line dereferences the interval.
        ASSERT_TRUE(parsed.interval) << c.text;
        EXPECT_EQ(*parsed.interval, c.interval) << c.text;
        EXPECT_EQ(parsed.words, QString(c.text)) << c.text;
        // One space takes the phrase's place, so the words on either side cannot run together.
        EXPECT_EQ(parsed.text, " ") << c.text;
    }
}

TEST(PassageDates, TextsWithoutADatePhraseComeBackUnchanged) {
    // Near misses: a year or season with no leading word, a year too far ahead, "past" with a
    // month name, a missing space, a month that is the start of a longer word, and full-width
    // digits.
    for (const char* text : {"summer 2020", "2020", "in 2150", "past March", "neural networks",
                             "lastweek", "in Marchland", "", "in ２０２３"}) {
        const auto parsed = PassageDates::parse(text, monday, mondayUtc);
        EXPECT_EQ(parsed, (PassageDates::Parsed{text, std::nullopt, std::nullopt})) << text;
    }
}

TEST(PassageDates, ThePhraseIsCutOutAsWrittenAndOnlyTheFirstCounts) {
    auto parsed = PassageDates::parse("What did I read LAST WEEK?", monday, mondayUtc);
    EXPECT_EQ(parsed.words, "LAST WEEK");
    // Two spaces remain: the one typed before the phrase and the one put in its place.
    EXPECT_EQ(parsed.text, "What did I read  ?");
    EXPECT_EQ(parsed.interval, between(at(2025, 2, 3), at(2025, 2, 10)));

    // The relative pattern is tried before the year, so the year stays to be searched.
    parsed = PassageDates::parse("last week in 2023", monday, mondayUtc);
    EXPECT_EQ(parsed.words, "last week");
    EXPECT_EQ(parsed.text, "  in 2023");

    // "this may" is read as the month even where it is a verb.
    parsed = PassageDates::parse("this may help", monday, mondayUtc);
    EXPECT_EQ(parsed.words, "this may");
    EXPECT_EQ(parsed.interval, between(at(2024, 5, 1), at(2024, 6, 1)));
}

TEST(PassageDates, TheCalendarDecidesWeeksMonthsAndDays) {
    // A Sunday-first calendar starts this week on Sunday the 9th.
    auto parsed = PassageDates::parse("this week", monday, Calendar{"UTC", "en_US"});
    EXPECT_EQ(parsed.interval, between(at(2025, 2, 9), at(2025, 2, 16)));

    // Days begin at midnight in the reader's time zone.
    const Calendar tokyo{"Asia/Tokyo", "en_GB"};
    parsed = PassageDates::parse("today", monday, tokyo);
    // Noon UTC is 21:00 in Tokyo, so the date is still the 10th there, but the day starts nine
    // hours earlier than in UTC.
    EXPECT_EQ(parsed.interval,
              between(at(2025, 2, 10, 0, "Asia/Tokyo"), at(2025, 2, 11, 0, "Asia/Tokyo")));

    // One month before the last day of March is the last day of February.
    const Date endOfMarch = at(2025, 3, 31, 9);
    parsed = PassageDates::parse("past month", endOfMarch, mondayUtc);
    // The hour is kept and the day falls back from 31 to 28. "last month" below, asked at the same
    // moment, gives the whole of February instead.
    EXPECT_EQ(parsed.interval, between(at(2025, 2, 28, 9), endOfMarch));
    parsed = PassageDates::parse("last month", endOfMarch, mondayUtc);
    EXPECT_EQ(parsed.interval, between(at(2025, 2, 1), at(2025, 3, 1)));

    // In January, this spring has not started, so it is last year's.
    parsed = PassageDates::parse("this spring", at(2025, 1, 15), mondayUtc);
    EXPECT_EQ(parsed.interval, between(at(2024, 3, 1), at(2024, 6, 1)));
}
