#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <unicode/uversion.h>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace lumera {

// A regular expression in ICU syntax, matched ignoring case. Compiled once and shared:
// each search makes its own matcher, so any thread may search with the same pattern.
class CaselessPattern {
public:
    // A pattern that does not compile is a programming error: the process stops.
    explicit CaselessPattern(const QString& pattern);
    ~CaselessPattern();
    CaselessPattern(const CaselessPattern&) = delete;
    CaselessPattern& operator=(const CaselessPattern&) = delete;

    struct Match {
        qsizetype end = 0;           // UTF-16 offset just past the whole match
        std::vector<QString> groups; // [0] the whole match, then each group (empty when unset)
    };

    // The first match in `text`, searching from its start.
    std::optional<Match> find(const QString& text) const;

private:
    std::unique_ptr<icu::RegexPattern> compiled;
};

} // namespace lumera
