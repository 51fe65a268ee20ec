/*
 * Wraps an ICU regular expression that ignores case, with QString going in and coming out. The
 * constructor compiles once; find makes a new matcher for each call and copies the groups out, so
 * a Match does not depend on the searched text.
 */
#include "Reading/CaselessPattern.h"

#include <cstdio>
#include <cstdlib>
#include <unicode/regex.h>

namespace lumera {

namespace {

// Reads the QString's UTF-16 in place, so offsets are the QString's own.
icu::UnicodeString alias(const QString& text) {
    // Shares the text's memory, so the QString must outlive the result and stay unchanged.
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

CaselessPattern::CaselessPattern(const QString& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    compiled.reset(
        icu::RegexPattern::compile(alias(pattern), UREGEX_CASE_INSENSITIVE, where, status));
    // A pattern that does not compile ends the program, so find can rely on having one.
    if (U_FAILURE(status) || !compiled) {
        std::fprintf(stderr, "pattern does not compile (%s): %s\n", u_errorName(status),
                     pattern.toUtf8().constData());
        std::abort();
    }
}

CaselessPattern::~CaselessPattern() = default;

std::optional<CaselessPattern::Match> CaselessPattern::find(const QString& text) const {
    // Kept in a variable because the matcher refers to its input without copying it.
    const icu::UnicodeString input = alias(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;

    Match match;
    match.end = matcher->end(status);
    for (int32_t group = 0; group <= matcher->groupCount(); ++group) {
        const int32_t start = matcher->start(group, status);
        // A group that took no part starts at -1 and gives a null QString, which keeps positions
        // equal to group numbers.
        match.groups.push_back(start < 0 ? QString() : fromIcu(matcher->group(group, status)));
    }
    if (U_FAILURE(status)) return std::nullopt;
    return match;
}

} // namespace lumera
