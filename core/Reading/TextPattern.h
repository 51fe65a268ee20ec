#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unicode/uversion.h>
#include <utility>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
class RegexMatcher;
class UnicodeString;
U_NAMESPACE_END

namespace lumera {

// A regular expression in ICU syntax over a QString's UTF-16. Compiled once; each search
// makes its own matcher, so one pattern may be shared by every thread.
class TextPattern {
public:
    enum Flag : uint32_t { none = 0, caseless = 2, multiline = 8 }; // ICU's own flag values

    // A pattern that does not compile is a programming error: the process stops.
    explicit TextPattern(const QString& pattern, uint32_t flags = none);
    ~TextPattern();
    TextPattern(const TextPattern&) = delete;
    TextPattern& operator=(const TextPattern&) = delete;

    struct Match {
        qsizetype start = 0; // UTF-16 offsets of the whole match
        qsizetype end = 0;
        std::vector<QString> groups; // [0] the whole match, then each group (empty when unset)
    };

    // The first match at or after `from`.
    std::optional<Match> find(const QString& text, qsizetype from = 0) const;
    bool foundIn(const QString& text) const;
    // Calls `found` with the UTF-16 start and end of every match in turn. When one match
    // attempt runs past `timeLimit` (steps of the engine, roughly milliseconds; 0 for none)
    // the search gives up and the answer is false; matches already handed over stand.
    bool eachMatch(const QString& text, const std::function<void(qsizetype, qsizetype)>& found,
                   int32_t timeLimit = 0) const;
    // Every match replaced by `replacement`, where "$1" stands for a group.
    QString replaceAll(const QString& text, const QString& replacement) const;

    // One text searched again and again from chosen places with one matcher. `timeLimit` is
    // as for eachMatch; an attempt past it answers none and sets timedOut().
    class Scanner {
    public:
        Scanner(const TextPattern& pattern, const QString& text, int32_t timeLimit = 0);
        ~Scanner();
        Scanner(const Scanner&) = delete;
        Scanner& operator=(const Scanner&) = delete;

        // The start and end of the first match at or after `from`.
        std::optional<std::pair<qsizetype, qsizetype>> find(qsizetype from);
        // The end of a match that starts exactly at `at`; what precedes `at` still counts for
        // \b and look-behind.
        std::optional<qsizetype> matchAt(qsizetype at);
        // Whether the last call gave up at the time limit.
        bool timedOut() const { return lastTimedOut; }

    private:
        std::unique_ptr<icu::UnicodeString> input;
        std::unique_ptr<icu::RegexMatcher> matcher;
        bool lastTimedOut = false;
    };

private:
    std::unique_ptr<icu::RegexPattern> compiled;
};

} // namespace lumera
