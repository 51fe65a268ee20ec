#include "Platform/NaturalOrder.h"

#include <cstring>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace lumera::NaturalOrder {

namespace {

// The "C" and "POSIX" environments map to a locale whose collation puts every capital
// before every small letter; names are then collated by the root rules instead.
icu::Locale collatingLocale() {
    icu::Locale locale = icu::Locale::getDefault();
    const char* name = locale.getName();
    if (std::strcmp(name, "en_US_POSIX") == 0 || std::strcmp(name, "c") == 0 ||
        std::strcmp(name, "posix") == 0)
        return icu::Locale::getRoot();
    return locale;
}

std::unique_ptr<icu::Collator> makeCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(collatingLocale(), status));
    if (U_FAILURE(status) || !collator) return nullptr;
    collator->setStrength(icu::Collator::TERTIARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    if (U_FAILURE(status)) return nullptr;
    return collator;
}

icu::UnicodeString alias(const QString& text) {
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.utf16()),
                              int32_t(text.size()));
}

} // namespace

int compare(const QString& a, const QString& b) {
    // One collator per thread: comparing never waits on a lock.
    thread_local std::unique_ptr<icu::Collator> collator = makeCollator();
    if (collator) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult result = collator->compare(alias(a), alias(b), status);
        if (U_SUCCESS(status)) return int(result);
    }
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace lumera::NaturalOrder
