/*
 * Runs ICU regular expressions directly over a QString's UTF-16, so positions need no conversion.
 * The pattern is compiled once in the constructor; the searching methods make a matcher per call,
 * while a Scanner keeps one for many calls. ICU reports trouble through a status, which becomes no
 * match, false or the unchanged text.
 */
#include "Reading/TextPattern.h"

#include <cstdio>
#include <cstdlib>
#include <unicode/regex.h>

namespace lumera {

namespace {

// Reads the QString's UTF-16 in place, so offsets are the QString's own.
icu::UnicodeString alias(const QString& text) {
    // Nothing is copied, so the QString must stay alive and unchanged for as long as the result is
    // read.
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    // Copies the characters, so the result does not depend on the searched text.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

TextPattern::TextPattern(const QString& pattern, uint32_t flags) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    compiled.reset(icu::RegexPattern::compile(alias(pattern), flags, where, status));
    if (U_FAILURE(status) || !compiled) {
        std::fprintf(stderr, "pattern does not compile (%s): %s\n", u_errorName(status),
                     pattern.toUtf8().constData());
        std::abort();
    }
}

TextPattern::~TextPattern() = default;

std::optional<TextPattern::Match> TextPattern::find(const QString& text, qsizetype from) const {
    // Named rather than passed as a temporary, because the matcher refers to its input instead of
    // copying it.
    const icu::UnicodeString input = alias(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher->find(static_cast<int64_t>(from), status) ||
        U_FAILURE(status))
        return std::nullopt;

    Match match;
    match.start = matcher->start(status);
    match.end = matcher->end(status);
    // groupCount() leaves out group 0, hence `<=`. A group that took no part starts at -1:
    // "(a)|(b)" on "b" gives "b", an empty string, "b".
    for (int32_t group = 0; group <= matcher->groupCount(); ++group) {
        const int32_t start = matcher->start(group, status);
        match.groups.push_back(start < 0 ? QString() : fromIcu(matcher->group(group, status)));
    }
    // ICU calls do nothing once the status holds an error, so one test covers all the calls above.
    if (U_FAILURE(status)) return std::nullopt;
    return match;
}

bool TextPattern::foundIn(const QString& text) const {
    const icu::UnicodeString input = alias(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status)) return false;
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

// The matcher refers to `input`, which refers to `text`, so the text must outlive the scanner, and
// `input` must stay declared before `matcher` to be destroyed after it.
TextPattern::Scanner::Scanner(const TextPattern& pattern, const QString& text, int32_t timeLimit)
    : input(std::make_unique<icu::UnicodeString>(alias(text))) {
    UErrorCode status = U_ZERO_ERROR;
    matcher.reset(pattern.compiled->matcher(*input, status));
    // With no matcher, find and matchAt answer none and timedOut() stays false.
    if (U_FAILURE(status)) matcher.reset();
    if (matcher && timeLimit > 0) matcher->setTimeLimit(timeLimit, status);
}

TextPattern::Scanner::~Scanner() = default;

std::optional<std::pair<qsizetype, qsizetype>> TextPattern::Scanner::find(qsizetype from) {
    lastTimedOut = false;
    // `from` equal to the length is allowed, as a pattern such as "$" can match there.
    if (!matcher || from > input->length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const bool found = matcher->find(int64_t(from), status);
    lastTimedOut = status == U_REGEX_TIME_OUT;
    if (U_FAILURE(status) || !found) return std::nullopt;
    const int64_t start = matcher->start64(status);
    const int64_t end = matcher->end64(status);
    if (U_FAILURE(status)) return std::nullopt;
    return std::pair{qsizetype(start), qsizetype(end)};
}

std::optional<qsizetype> TextPattern::Scanner::matchAt(qsizetype at) {
    lastTimedOut = false;
    if (!matcher || at > input->length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Anchored at `at` but free to stop before the text ends: "\d+" on "ab12c" gives 4 from 2 and
    // none from 1.
    const bool matched = matcher->lookingAt(int64_t(at), status);
    lastTimedOut = status == U_REGEX_TIME_OUT;
    if (U_FAILURE(status) || !matched) return std::nullopt;
    const int64_t end = matcher->end64(status);
    if (U_FAILURE(status)) return std::nullopt;
    return qsizetype(end);
}

bool TextPattern::eachMatch(const QString& text,
                            const std::function<void(qsizetype, qsizetype)>& found,
                            int32_t timeLimit) const {
    const icu::UnicodeString input = alias(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status)) return false;
    if (timeLimit > 0) matcher->setTimeLimit(timeLimit, status);
    // Each find goes on from the previous match. Running out of matches leaves the status good, so
    // the answer is true; a time-out sets an error, which ends the loop and makes it false.
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        const int64_t start = matcher->start64(status);
        const int64_t end = matcher->end64(status);
        if (U_SUCCESS(status)) found(qsizetype(start), qsizetype(end));
    }
    return U_SUCCESS(status);
}

QString TextPattern::replaceAll(const QString& text, const QString& replacement) const {
    const icu::UnicodeString input = alias(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status)) return text;
    const icu::UnicodeString result = matcher->replaceAll(alias(replacement), status);
    // A replacement ICU rejects, such as "$5" for a pattern with one group, gives the text back
    // unchanged.
    if (U_FAILURE(status)) return text;
    return fromIcu(result);
}

} // namespace lumera
