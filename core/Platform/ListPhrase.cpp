/*
 * Joins the items with ICU's list formatter for the default locale, or with plain commas when that
 * fails.
 */
#include "Platform/ListPhrase.h"

#include <QStringList>
#include <memory>
#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace lumera {

QString listPhrase(const std::vector<QString>& items) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> formatter(
        icu::ListFormatter::createInstance(icu::Locale::getDefault(), status));
    // Both libraries hold UTF-16, so text crosses by a cast, with no conversion.
    std::vector<icu::UnicodeString> texts;
    for (const QString& item : items)
        texts.emplace_back(reinterpret_cast<const UChar*>(item.utf16()), int32_t(item.size()));
    icu::UnicodeString joined;
    if (U_SUCCESS(status) && formatter)
        formatter->format(texts.data(), int32_t(texts.size()), joined, status);
    // `status` carries an error from either step: a failed createInstance skips format and still
    // ends here.
    if (U_FAILURE(status) || !formatter) {
        QStringList plain;
        for (const QString& item : items)
            plain.append(item);
        return plain.join(QStringLiteral(", "));
    }
    return QString(reinterpret_cast<const QChar*>(joined.getBuffer()), joined.length());
}

} // namespace lumera
