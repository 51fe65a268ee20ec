#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <span>
#include <vector>

namespace lumera {

// The rules of one ".gitignore" file: the common subset of its syntax, matched without
// regard to letter case.
struct IgnoreRules {
    struct Rule {
        bool negated = false;        // "!": a match keeps the path
        bool foldersOnly = false;    // trailing "/"
        bool anchored = false;       // matched against the whole relative path
        std::vector<QString> pieces; // lower-cased components of the pattern, never empty

        friend bool operator==(const Rule&, const Rule&) = default;
    };

    std::vector<Rule> rules;

    IgnoreRules() = default;
    explicit IgnoreRules(QStringView text);

    // For a path relative to the folder holding the file: true to ignore it, false to keep it
    // (a negated rule matched), none when no rule matched. The last matching line wins.
    std::optional<bool> verdict(std::span<const QString> components, bool isFolder) const;

    friend bool operator==(const IgnoreRules&, const IgnoreRules&) = default;
};

} // namespace lumera
