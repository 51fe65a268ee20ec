#include "Pages/Folders/IgnoreRules.h"

#include "Model/Graphemes.h"
#include "Model/Newlines.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <map>

namespace lumera {

namespace {

const QString anyFolders = QStringLiteral("**");

std::optional<IgnoreRules::Rule> rule(QStringView line) {
    // Trailing blanks go, unless escaped: "foo\ " keeps its space.
    while (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t')) {
        if (line.size() >= 2 && line.at(line.size() - 2) == u'\\') break;
        line.chop(1);
    }
    if (line.isEmpty() || line.front() == u'#') return std::nullopt;
    IgnoreRules::Rule made;
    if (line.front() == u'!') {
        made.negated = true;
        line = line.mid(1);
    }
    if (line.endsWith(u'/')) {
        made.foldersOnly = true;
        line.chop(1);
    }
    if (line.isEmpty()) return std::nullopt;
    made.anchored = line.contains(u'/');
    if (line.front() == u'/') line = line.mid(1);
    for (const QString& piece : line.toString().toLower().split(u'/', Qt::SkipEmptyParts))
        made.pieces.push_back(piece);
    if (made.pieces.empty()) return std::nullopt;
    return made;
}

// A text seen as user-perceived characters, so "?" and sets take a whole accented letter.
class Characters {
public:
    explicit Characters(QStringView text) : text(text), bounds(Graphemes::bounds(text)) {}
    qsizetype size() const { return qsizetype(bounds.size()) - 1; }
    QStringView operator[](qsizetype i) const {
        return text.mid(bounds[std::size_t(i)],
                        bounds[std::size_t(i) + 1] - bounds[std::size_t(i)]);
    }

private:
    QStringView text;
    std::vector<qsizetype> bounds;
};

// Order of Unicode scalar values (UTF-16 order differs for characters above U+FFFF).
bool notAfter(QStringView a, QStringView b) {
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return !std::lexicographical_compare(right.begin(), right.end(), left.begin(), left.end());
}

struct BracketSet {
    bool negated = false;
    qsizetype begin = 0; // first item of the content
    qsizetype close = 0; // the closing "]"
};

// The set opened by the "[" at `at`, or none when no "]" closes it.
std::optional<BracketSet> bracketSet(const Characters& pattern, qsizetype at) {
    BracketSet set;
    qsizetype p = at + 1;
    if (p >= pattern.size()) return std::nullopt;
    if (pattern[p] == u"!" || pattern[p] == u"^") {
        set.negated = true;
        if (++p >= pattern.size()) return std::nullopt;
    }
    set.begin = p;
    for (bool first = true; p < pattern.size(); first = false) {
        if (pattern[p] == u"]" && !first) {
            set.close = p;
            return set;
        }
        const bool range =
            p + 2 < pattern.size() && pattern[p + 1] == u"-" && pattern[p + 2] != u"]";
        p += range ? 3 : 1;
    }
    return std::nullopt;
}

bool inSet(const Characters& pattern, const BracketSet& set, QStringView c) {
    bool matched = false;
    for (qsizetype p = set.begin; p < set.close && !matched;) {
        const bool range =
            p + 2 < pattern.size() && pattern[p + 1] == u"-" && pattern[p + 2] != u"]";
        if (range) {
            matched = notAfter(pattern[p], c) && notAfter(c, pattern[p + 2]);
            p += 3;
        } else {
            matched = pattern[p] == c;
            p += 1;
        }
    }
    return matched != set.negated;
}

using Positions = std::vector<char>; // one flag per position in the name

// One wildcard piece against one name. The pattern is run as an automaton over the name:
// for each pattern position, the name positions from which the rest is still to match. Every
// step moves forward in the pattern, so the cost is at most the product of the two lengths
// and no recursion depends on how long a line in an ignore file is.
bool glob(QStringView piece, QStringView name) {
    const Characters pattern(piece);
    const Characters text(name);
    const qsizetype length = text.size();
    std::map<qsizetype, Positions> pending;
    pending[0] = Positions(std::size_t(length) + 1, 0);
    pending[0][0] = 1;
    auto reach = [&](qsizetype p) -> Positions& {
        return pending.try_emplace(p, std::size_t(length) + 1, 0).first->second;
    };
    // Each name position n at which the item at p matches moves on to (next, n + 1).
    auto step = [&](const Positions& at, qsizetype next, auto&& matchesAt) {
        for (qsizetype n = 0; n < length; ++n)
            if (at[std::size_t(n)] && matchesAt(text[n])) reach(next)[std::size_t(n) + 1] = 1;
    };
    while (!pending.empty()) {
        auto node = pending.extract(pending.begin());
        const qsizetype p = node.key();
        const Positions& at = node.mapped();
        if (p == pattern.size()) return at[std::size_t(length)] != 0;
        const QStringView item = pattern[p];
        if (item == u"*") {
            // A star takes any run from the first position reached on.
            const auto first = std::find(at.begin(), at.end(), 1);
            if (first != at.end()) {
                Positions& to = reach(p + 1);
                std::fill(to.begin() + (first - at.begin()), to.end(), 1);
            }
        } else if (item == u"?") {
            step(at, p + 1, [](QStringView) { return true; });
        } else if (item == u"[") {
            if (const auto set = bracketSet(pattern, p))
                step(at, set->close + 1, [&](QStringView c) { return inSet(pattern, *set, c); });
            else
                step(at, p + 1, [](QStringView c) { return c == u"["; });
        } else if (item == u"\\") {
            // A backslash at the end of a pattern matches nothing.
            if (p + 1 < pattern.size())
                step(at, p + 2, [&](QStringView c) { return c == pattern[p + 1]; });
        } else {
            step(at, p + 1, [&](QStringView c) { return c == item; });
        }
    }
    return false;
}

// Pieces against path components, swept piece by piece over the component positions still
// possible, so a line of many "**" costs pieces x components rather than every split.
bool matches(const std::vector<QString>& pieces, std::span<const QString> components) {
    const std::size_t count = components.size();
    Positions at(count + 1, 0);
    at[0] = 1;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        Positions next(count + 1, 0);
        const auto first = std::find(at.begin(), at.end(), 1);
        if (first == at.end()) return false;
        if (pieces[k] == anyFolders) {
            // A trailing "**" takes what is inside a folder, never the folder itself.
            if (k + 1 == pieces.size()) return first - at.begin() < std::ptrdiff_t(count);
            std::fill(next.begin() + (first - at.begin()), next.end(), 1);
        } else {
            for (std::size_t c = 0; c < count; ++c)
                if (at[c] && glob(pieces[k], components[c])) next[c + 1] = 1;
        }
        at = std::move(next);
    }
    return at[count] != 0;
}

} // namespace

IgnoreRules::IgnoreRules(QStringView text) {
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        if (end > start)
            if (auto made = rule(text.mid(start, end - start))) rules.push_back(std::move(*made));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isNewline(text[i])) continue;
        take(i);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    take(text.size());
}

std::optional<bool> IgnoreRules::verdict(std::span<const QString> components, bool isFolder) const {
    if (rules.empty() || components.empty()) return std::nullopt;
    std::vector<QString> lower;
    lower.reserve(components.size());
    for (const QString& component : components)
        lower.push_back(component.toLower());
    for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule) {
        if (rule->foldersOnly && !isFolder) continue;
        const bool matched = rule->anchored ? matches(rule->pieces, lower)
                                            : glob(rule->pieces.front(), lower.back());
        if (matched) return !rule->negated;
    }
    return std::nullopt;
}

} // namespace lumera
