#include "Library/Search/PassageDates.h"

#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>
#include <unicode/calendar.h>
#include <unicode/regex.h>
#include <unicode/timezone.h>

namespace lumera::PassageDates {

namespace {

constexpr std::array<const char*, 12> months{"january",   "february", "march",    "april",
                                             "may",       "june",     "july",     "august",
                                             "september", "october",  "november", "december"};

struct Season {
    const char* name;
    int firstMonth; // every season lasts three months from the first day of this one
};
constexpr std::array<Season, 5> seasons{
    {{"spring", 3}, {"summer", 6}, {"autumn", 9}, {"fall", 9}, {"winter", 12}}};

using Group = std::function<QString(int)>;
using Rule = std::function<std::optional<DateInterval>(const Group&)>;

UDate udate(Date date) {
    return date.unixSeconds() * 1000.0;
}
Date fromUDate(UDate value) {
    return Date::fromUnixSeconds(value / 1000.0);
}
icu::UnicodeString unicode(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}
QString qstring(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The reader's calendar at `now`: Gregorian in the calendar's time zone, with the locale's
// first weekday. Lenient, so that month 13 is next January. Made only once a question holds a
// date phrase: making ICU's calendar and zone cost as much as the rest of reading a question.
class Reckoner {
public:
    explicit Reckoner(const Calendar& calendar) : settings_(calendar) {}
    bool isValid() {
        if (!made_) {
            made_ = true;
            UErrorCode status = U_ZERO_ERROR;
            icu::TimeZone* zone = icu::TimeZone::createTimeZone(
                icu::UnicodeString::fromUTF8(settings_.timeZone.data()));
            calendar_.reset(icu::Calendar::createInstance(
                zone, icu::Locale(settings_.locale.constData()), status));
            if (U_FAILURE(status)) calendar_.reset();
        }
        return bool(calendar_);
    }

    int yearOf(Date date) {
        UErrorCode status = U_ZERO_ERROR;
        calendar_->setTime(udate(date), status);
        const int year = calendar_->get(UCAL_EXTENDED_YEAR, status);
        return U_SUCCESS(status) ? year : 0;
    }
    // The first instant of the first day of `month` (1-based, may run past 12) of `year`.
    std::optional<Date> monthStart(int year, int month) {
        UErrorCode status = U_ZERO_ERROR;
        calendar_->clear();
        calendar_->set(UCAL_EXTENDED_YEAR, year);
        calendar_->set(UCAL_MONTH, month - 1);
        calendar_->set(UCAL_DATE, 1);
        const UDate time = calendar_->getTime(status);
        if (U_FAILURE(status)) return std::nullopt;
        return fromUDate(time);
    }
    std::optional<Date> adding(Date date, UCalendarDateFields field, int amount) {
        UErrorCode status = U_ZERO_ERROR;
        calendar_->setTime(udate(date), status);
        calendar_->add(field, amount, status);
        const UDate time = calendar_->getTime(status);
        if (U_FAILURE(status)) return std::nullopt;
        return fromUDate(time);
    }
    // The day, week, month or year (by `field`) that holds `date`.
    std::optional<DateInterval> containing(Date date, UCalendarDateFields field) {
        UErrorCode status = U_ZERO_ERROR;
        calendar_->setTime(udate(date), status);
        calendar_->set(UCAL_HOUR_OF_DAY, 0);
        calendar_->set(UCAL_MINUTE, 0);
        calendar_->set(UCAL_SECOND, 0);
        calendar_->set(UCAL_MILLISECOND, 0);
        if (field == UCAL_WEEK_OF_YEAR) {
            const int weekday = calendar_->get(UCAL_DAY_OF_WEEK, status);
            const int back = (weekday - int(calendar_->getFirstDayOfWeek(status)) + 7) % 7;
            calendar_->add(UCAL_DATE, -back, status);
        } else if (field == UCAL_MONTH) {
            calendar_->set(UCAL_DATE, 1);
        } else if (field == UCAL_YEAR) {
            calendar_->set(UCAL_DAY_OF_YEAR, 1);
        }
        const UDate start = calendar_->getTime(status);
        calendar_->add(field == UCAL_DATE ? UCAL_DATE : field, 1, status);
        const UDate end = calendar_->getTime(status);
        if (U_FAILURE(status)) return std::nullopt;
        return DateInterval{fromUDate(start), fromUDate(end)};
    }

private:
    const Calendar& settings_;
    bool made_ = false;
    std::unique_ptr<icu::Calendar> calendar_;
};

std::optional<DateInterval> span(Reckoner& reckoner, int year, int month, int length) {
    auto start = reckoner.monthStart(year, month);
    auto end = reckoner.monthStart(year, month + length);
    if (!start || !end) return std::nullopt;
    return DateInterval{*start, *end};
}

// A season or month, with or without a year.
std::optional<DateInterval> named(const QString& name, const QString& lead,
                                  const std::optional<int>& year, Date now, Reckoner& reckoner) {
    int month = 0;
    int length = 1;
    for (const Season& season : seasons)
        if (name == QLatin1String(season.name)) month = season.firstMonth, length = 3;
    for (std::size_t index = 0; month == 0 && index < months.size(); ++index)
        if (name == QLatin1String(months[index])) month = int(index) + 1;
    if (month == 0) return std::nullopt;
    if (year) return span(reckoner, month == 12 && length == 3 ? *year - 1 : *year, month, length);
    const int current = reckoner.yearOf(now);
    for (int startYear : {current, current - 1}) {
        auto candidate = span(reckoner, startYear, month, length);
        if (!candidate || candidate->start > now) continue;
        if (lead == QLatin1String("last") && candidate->end > now)
            return span(reckoner, startYear - 1, month, length);
        return candidate;
    }
    return span(reckoner, current - 1, month, length);
}

std::optional<DateInterval> relative(const QString& lead, const QString& unit, Date now,
                                     Reckoner& reckoner) {
    const UCalendarDateFields field = unit == QLatin1String("week")    ? UCAL_WEEK_OF_YEAR
                                      : unit == QLatin1String("month") ? UCAL_MONTH
                                                                       : UCAL_YEAR;
    auto current = reckoner.containing(now, field);
    if (!current) return std::nullopt;
    if (lead == QLatin1String("this")) return current;
    if (lead == QLatin1String("past")) {
        auto start = reckoner.adding(now, field, -1);
        if (!start) return std::nullopt;
        return DateInterval{*start, now};
    }
    auto before = reckoner.adding(current->start, field, -1);
    if (!before) return std::nullopt;
    return reckoner.containing(*before, field);
}

std::optional<int> yearNumber(const QString& text) {
    bool ok = false;
    const int year = text.toInt(&ok);
    return ok ? std::optional(year) : std::nullopt;
}

// The date phrases, in the order they are tried, each with its rule below.
std::vector<QString> expressions() {
    QStringList names;
    for (const Season& season : seasons)
        names.append(QLatin1String(season.name));
    for (const char* month : months)
        names.append(QLatin1String(month));
    return {"(?i)\\b(in|during|from|last|this)\\s+(" + names.join('|') +
                ")(?:\\s+(?:of\\s+)?((?:19|20)\\d{2}))?\\b",
            "(?i)\\b(last|this|past)\\s+(week|month|year)\\b", "(?i)\\b(yesterday|today)\\b",
            "(?i)\\b(?:in|during|from)\\s+((?:19|20)\\d{2})\\b"};
}

// The expressions compiled once and shared: each question compiled them all again before its
// search could begin. A compiled pattern makes matchers on any thread; one that fails to
// compile stays empty and is never tried.
const std::vector<std::unique_ptr<icu::RegexPattern>>& compiledExpressions() {
    static const std::vector<std::unique_ptr<icu::RegexPattern>> compiled = [] {
        std::vector<std::unique_ptr<icu::RegexPattern>> made;
        for (const QString& expression : expressions()) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::RegexPattern> pattern(
                icu::RegexPattern::compile(unicode(expression), 0, status));
            made.push_back(U_FAILURE(status) ? nullptr : std::move(pattern));
        }
        return made;
    }();
    return compiled;
}

// The rules of the expressions, in their order.
std::vector<Rule> rules(Date now, Reckoner& reckoner) {
    return {
        [&, now](const Group& group) {
             const QString year = group(3);
             return named(group(2).toLower(), group(1).toLower(),
                          year.isEmpty() ? std::nullopt : yearNumber(year), now, reckoner);
         },
        [&, now](const Group& group) {
             return relative(group(1).toLower(), group(2).toLower(), now, reckoner);
         },
        [&, now](const Group& group) -> std::optional<DateInterval> {
             std::optional<Date> day = now;
             if (group(1).toLower() == QLatin1String("yesterday"))
                 day = reckoner.adding(now, UCAL_DATE, -1);
             if (!day) return std::nullopt;
             return reckoner.containing(*day, UCAL_DATE);
         },
        [&](const Group& group) -> std::optional<DateInterval> {
             auto year = yearNumber(group(1));
             if (!year) return std::nullopt;
             auto first = reckoner.monthStart(*year, 1);
             if (!first) return std::nullopt;
             return reckoner.containing(*first, UCAL_YEAR);
         },
    };
}

} // namespace

Parsed parse(const QString& text, Date now, const Calendar& calendar) {
    Reckoner reckoner(calendar);
    const icu::UnicodeString subject = unicode(text);
    const std::vector<std::unique_ptr<icu::RegexPattern>>& compiled = compiledExpressions();
    const std::vector<Rule> each = rules(now, reckoner);
    for (std::size_t index = 0; index < each.size() && index < compiled.size(); ++index) {
        if (!compiled[index]) continue;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(compiled[index]->matcher(subject, status));
        if (U_FAILURE(status) || !matcher || !matcher->find(status) || U_FAILURE(status)) continue;
        // Without the reader's calendar no phrase can be reckoned.
        if (!reckoner.isValid()) return {text, std::nullopt, std::nullopt};
        const Group group = [&](int number) {
            UErrorCode groupStatus = U_ZERO_ERROR;
            if (number > matcher->groupCount()) return QString();
            return qstring(matcher->group(number, groupStatus));
        };
        auto interval = each[index](group);
        if (!interval) continue;
        UErrorCode where = U_ZERO_ERROR;
        const int32_t start = matcher->start(where);
        const int32_t end = matcher->end(where);
        QString rest = text;
        rest.replace(start, end - start, QStringLiteral(" "));
        return {rest, interval, text.mid(start, end - start)};
    }
    return {text, std::nullopt, std::nullopt};
}

} // namespace lumera::PassageDates
