/*
 * Turns the dates recorded for a document into a reading state and into the short texts shown for
 * it. DocumentRead picks the furthest stage that has a date, and ReadState supplies that stage's
 * stored name, title and dated line. Dates are written in the calendar's locale and time zone, and
 * the year appears only when it differs from that of `now`.
 */
#include "Model/ReadState.h"

#include "Model/DateText.h"
#include "Model/DocumentRead.h"

#include <cmath>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/timezone.h>

namespace lumera {

namespace {

// Indexed by the enum's numeric value, as is `titles`, so both lists must keep the order in which
// ReadState::Value declares its cases.
constexpr std::array<const char*, 6> rawValues{"unread", "imported", "saved",
                                               "opened", "skimmed",  "read"};
constexpr std::array<const char*, 6> titles{"Unread", "Imported", "Saved",
                                            "Opened", "Skimmed",  "Read"};

UDate udate(const Date& date) {
    // ICU counts time in milliseconds since the Unix epoch, hence the factor.
    return date.unixSeconds() * 1000.0;
}

// Returns a number for comparing years, not for display. The era is folded in because some
// calendars restart their years with each era: era 1, year 2024 gives 102024. A failure in ICU
// gives 0.
int yearOf(const Date& date, const icu::TimeZone& zone, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone it is given, so it gets a clone and the caller's
    // zone stays usable for the second call.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(zone.clone(), locale, status));
    if (U_FAILURE(status)) return 0;
    calendar->setTime(udate(date), status);
    int year = calendar->get(UCAL_YEAR, status);
    int era = calendar->get(UCAL_ERA, status);
    return U_FAILURE(status) ? 0 : era * 100000 + year;
}

} // namespace

std::optional<ReadState> ReadState::fromRawValue(const QString& text) {
    for (Value value : allCases)
        if (text == QLatin1String(rawValues[value])) return ReadState(value);
    return std::nullopt;
}

QString ReadState::rawValue() const {
    return QString::fromLatin1(rawValues[value_]);
}
QString ReadState::title() const {
    return QString::fromLatin1(titles[value_]);
}

QString ReadState::line(const std::optional<Date>& date, const Date& now,
                        const Calendar& calendar) const {
    if (!date) return title();
    return title() + u' ' + shortDate(*date, now, calendar);
}

QString ReadState::shortDate(const Date& date, const Date& now, const Calendar& calendar) {
    icu::Locale locale(calendar.locale.constData());
    // ICU passes ownership of the new zone to the caller. An id it does not know yields a zone
    // that behaves as GMT, not null.
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone.constData())));
    bool sameYear = yearOf(date, *zone, locale) == yearOf(now, *zone, locale);
    return DateText::format(date, sameYear ? "MMMd" : "yMMMd", calendar);
}

// Tested from the furthest stage back, so a document with both openedAt and readAt set is read,
// whatever the order of the two dates.
ReadState DocumentRead::state() const {
    if (readAt) return ReadState::read;
    if (skimmedAt) return ReadState::skimmed;
    if (openedAt) return ReadState::opened;
    if (savedAt) return ReadState::saved;
    if (importedAt) return ReadState::imported;
    return ReadState::unread;
}

std::optional<Date> DocumentRead::date() const {
    // The same order as in state(), so the date returned belongs to the state reported. Keep the
    // two in step.
    for (const auto* field : {&readAt, &skimmedAt, &openedAt, &savedAt, &importedAt})
        if (*field) return *field;
    return std::nullopt;
}

QString DocumentRead::readLine(const std::optional<QString>& through, const Date& now,
                               const Calendar& calendar) const {
    switch (state().value()) {
    case ReadState::skimmed:
        return ReadState(ReadState::skimmed).line(skimmedAt, now, calendar);
    case ReadState::read:
        // The dereference holds because state() gives read only when readAt is set.
        return ReadState::shortDate(*readAt, now, calendar);
    default:
        break;
    }
    // Every state short of skimmed ends here; `through` is used only in this case.
    QString line = QStringLiteral("Not yet");
    if (through) line += QStringLiteral(" \u00b7 ") + *through + QStringLiteral(" through");
    return line;
}

} // namespace lumera
