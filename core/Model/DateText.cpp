#include "Model/DateText.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace lumera::DateText {

QString format(const Date& date, const char* skeleton, const Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(calendar.locale.constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return {};
    const icu::UnicodeString pattern = generator->getBestPattern(skeleton, status);
    icu::SimpleDateFormat formatter(pattern, locale, status);
    if (U_FAILURE(status)) return {};
    formatter.adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone.constData())));
    icu::UnicodeString text;
    formatter.format(date.unixSeconds() * 1000.0, text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace lumera::DateText
