/*
 * Checks the English wording of a time relative to a fixed now, so results don't depend on the
 * clock or the machine's time zone.
 */
#include "Model/DateText.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

TEST(DateTextRelative, TheLargestWholeUnitInNamedWords) {
    const Calendar calendar{"Europe/Paris", "en_US"};
    // Wednesday 2026-03-18 15:00 in Paris.
    const Date now = Date::fromQDateTime(QDateTime(QDate(2026, 3, 18), QTime(14, 0), Qt::UTC));
    constexpr double minute = 60, hour = 3600, day = 86400;
    // Positive offsets lie in the past. 3 * 366 days is 1098, more than any three calendar years,
    // so three whole years have passed.
    const std::vector<std::pair<double, const char*>> cases{
        {0, "now"},
        {30, "30 seconds ago"},
        {5 * minute, "5 minutes ago"},
        {3 * hour, "3 hours ago"},
        {day, "yesterday"},
        {2 * day, "2 days ago"},
        {7 * day, "last week"},
        {15 * day, "2 weeks ago"},
        {40 * day, "last month"},
        {100 * day, "3 months ago"},
        {400 * day, "last year"},
        {3 * 366 * day, "3 years ago"},
        {-day, "tomorrow"},
    };
    for (const auto& [ago, phrase] : cases)
        EXPECT_EQ(DateText::relative({now.sinceReference - ago}, now, calendar), phrase) << ago;
}

} // namespace
} // namespace lumera
