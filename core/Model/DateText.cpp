/*
 * Turns a stored date into words through ICU, either by a calendar pattern or as a distance from
 * another date. Both functions take the locale and time zone from the calendar they are given and
 * keep no state between calls. Each passes one status through its ICU calls and gives an empty
 * string once that reports a failure.
 */
#include "Model/DateText.h"

#include <memory>
#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace lumera::DateText {

QString format(const Date& date, const char* skeleton, const Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(calendar.locale.constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return {};
    // ICU calls do nothing once the status has failed, so the check after the formatter is made
    // covers this call too.
    const icu::UnicodeString pattern = generator->getBestPattern(skeleton, status);
    icu::SimpleDateFormat formatter(pattern, locale, status);
    if (U_FAILURE(status)) return {};
    // The formatter takes ownership of the zone, so nothing here deletes it. Without this call it
    // would write the time in the process's default zone.
    formatter.adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone.constData())));
    icu::UnicodeString text;
    formatter.format(date.unixSeconds() * 1000.0, text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

namespace {

QString fromICU(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

// Whole units are counted, not midnights crossed: from 23:00 to 01:00 the next day is 2 hours, not
// "yesterday".
QString relative(const Date& then, const Date& now, const Calendar& calendar) {
    // Largest unit first, since the loop stops at the first difference that is not zero. From
    // March 1 to March 9 years and months give 0 and weeks give 1, so the day left over is not
    // told.
    static constexpr std::pair<UCalendarDateFields, URelativeDateTimeUnit> units[] = {
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},         {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
        {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK}, {UCAL_DATE, UDAT_REL_UNIT_DAY},
        {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},  {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    };
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(calendar.locale.constData());
    std::unique_ptr<icu::Calendar> walk(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone.constData())),
        locale, status));
    if (U_FAILURE(status)) return {};
    // Each difference moves the calendar on by the whole units it counted, so the first one
    // that is not zero is the largest unit between the two times.
    walk->setTime(then.unixSeconds() * 1000.0, status);
    const UDate target = now.unixSeconds() * 1000.0;
    int amount = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const auto& [field, named] : units) {
        amount = walk->fieldDifference(target, field, status);
        if (U_FAILURE(status)) return {};
        unit = named;
        if (amount != 0) break;
    }
    icu::RelativeDateTimeFormatter formatter(locale, nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString text;
    // `amount` counts from then to now; the phrase counts from now back to then.
    formatter.format(double(-amount), unit, text, status);
    if (U_FAILURE(status)) return {};
    return fromICU(text);
}

} // namespace lumera::DateText
