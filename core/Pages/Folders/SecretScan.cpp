#include "Pages/Folders/SecretScan.h"

#include "Reading/TextPattern.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace lumera::SecretScan {

namespace {

// One match attempt may take about this many milliseconds. Every detector runs in linear
// time on ordinary text; only a text made to defeat one can reach the limit, and then that
// detector's kind is reported where it gave up, so the text is held rather than passed.
constexpr int32_t matchTimeLimit = 2000;

using Found = std::function<void(qsizetype start, qsizetype end)>;
// Adds to `starts` every place before an anchor at `anchor` where a match could begin.
using Starts = void (*)(const QString& text, qsizetype anchor, std::vector<qsizetype>& starts);
// Whether the anchor matches at a mark, where that can be told without the expression.
enum class Anchoring { no, yes, maybe };
using Anchors = Anchoring (*)(const QString& text, qsizetype mark);

// Every match of a detector holds one of its marks at a fixed distance from its start, so
// the text is searched for the marks alone (a character search, far quicker than the
// expression engine) and the expression is tried only where a mark is.
struct Detector {
    QString kind;
    std::unique_ptr<TextPattern> pattern;
    std::vector<QString> marks;
    // How far a match starts before its mark.
    qsizetype lead = 0;
    // The two costliest expressions, tried at every word start, are found from a part that
    // every match holds, which begins with a mark; the starts come from where it is found.
    std::unique_ptr<TextPattern> anchor;
    Starts starts = nullptr;
    Anchors anchors = nullptr;
    // Whether every match begins with a word boundary and a letter.
    bool wordFirst = true;
};

bool isAsciiWordCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// Before a letter, a letter, digit or underscore of ASCII leaves no word boundary.
bool noBoundaryBefore(const QString& text, qsizetype start) {
    return start > 0 && isAsciiWordCharacter(text[start - 1].unicode());
}

bool isSchemeCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'+' || u == u'.' || u == u'-';
}

// A URL's scheme is the run of scheme characters just before its "://"; it starts at a letter.
void schemeStarts(const QString& text, qsizetype anchor, std::vector<qsizetype>& starts) {
    qsizetype start = anchor;
    while (start > 0 && isSchemeCharacter(text[start - 1]))
        --start;
    for (; start < anchor; ++start)
        if (text[start].isLetter()) starts.push_back(start);
}

// The longest password word, "client_secret"; letter case may only make a word shorter.
constexpr qsizetype longestWord = 13;

// Whether a password word may begin at `start`: each begins with one of these two letters,
// and letters of ASCII fold only to their own lower case. Other characters may fold to
// these letters, so they are left to the expression.
bool mayBeginPasswordWord(const QString& text, qsizetype start) {
    static constexpr char16_t beginnings[][2] = {{u'p', u'a'}, {u's', u'e'}, {u'a', u'p'},
                                                 {u'a', u'c'}, {u'a', u'u'}, {u'c', u'l'}};
    if (start + 1 >= text.size()) return false;
    char16_t first = text[start].unicode(), second = text[start + 1].unicode();
    if (first > 0x7F || second > 0x7F) return true;
    if (first >= u'A' && first <= u'Z') first = char16_t(first + (u'a' - u'A'));
    if (second >= u'A' && second <= u'Z') second = char16_t(second + (u'a' - u'A'));
    for (const auto& pair : beginnings)
        if (pair[0] == first && pair[1] == second) return true;
    return false;
}

// A password word ends before white space and an optional quote in front of its ":" or "=".
// Every place in reach that could begin a word under case folding is a start.
void wordStarts(const QString& text, qsizetype anchor, std::vector<qsizetype>& starts) {
    qsizetype end = anchor;
    while (end > 0 && text[end - 1].isSpace())
        --end;
    for (qsizetype start = std::max<qsizetype>(0, end - longestWord - 1); start < end; ++start) {
        const char16_t c = text[start].unicode();
        if ((c > 0x7F || QStringView(u"pPsSaAcC").contains(QChar(c))) &&
            mayBeginPasswordWord(text, start))
            starts.push_back(start);
    }
}

// The password anchor is a ":" or "=", white space, then a value of 12 or more characters
// that are neither quotes nor white space, maybe between quotes of one kind. The white space
// is all taken, so the value starts at the first character after it. Most marks in prose
// and code are followed by a short word; the anchor is told here without the expression
// engine, which is left only characters outside the basic plane.
Anchoring valueFollows(const QString& text, qsizetype mark) {
    constexpr qsizetype shortestValue = 12;
    const auto isQuote = [](char16_t c) { return c == u'"' || c == u'\''; };
    // The expression's white space: tab, line feed, form feed, carriage return and the
    // separators; a vertical tab is none.
    const auto isSpace = [](char16_t c) {
        if (c < 0x80) return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
        const QChar::Category category = QChar(c).category();
        return category == QChar::Separator_Space || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph;
    };
    qsizetype at = mark + 1;
    while (at < text.size() && isSpace(text[at].unicode()))
        ++at;
    const char16_t quote = at < text.size() && isQuote(text[at].unicode()) ? text[at].unicode() : 0;
    if (quote) ++at;
    for (qsizetype taken = 0; at < text.size(); ++taken, ++at) {
        const char16_t c = text[at].unicode();
        // A pair of surrogates is one character to the expression.
        if (QChar::isSurrogate(c)) return Anchoring::maybe;
        if (isSpace(c) || isQuote(c)) {
            if (taken < shortestValue) return Anchoring::no;
            return !quote || c == quote ? Anchoring::yes : Anchoring::no;
        }
        if (!quote && taken + 1 >= shortestValue) return Anchoring::yes;
    }
    return Anchoring::no;
}

const std::vector<Detector>& detectors() {
    // Compiled once; a function-local static is safe under concurrent first use.
    static const std::vector<Detector> made = [] {
        struct Row {
            const char* kind;
            const char* pattern;
            std::vector<const char*> marks;
            qsizetype lead = 0;
            const char* anchor = nullptr;
            Starts starts = nullptr;
            Anchors anchors = nullptr;
        };
        const Row table[] = {
            {"AWS key", R"(\b(?:AKIA|ASIA)[A-Z0-9]{16}\b)", {"AKIA", "ASIA"}},
            {"GitHub token", R"(\b(?:gh[pousr]_[A-Za-z0-9]{36,}|github_pat_[A-Za-z0-9_]{22,})\b)",
             {"gh", "github_pat_"}},
            {"Anthropic key", R"(\bsk-ant-[A-Za-z0-9_\-]{20,})", {"sk-ant-"}},
            {"OpenAI key", R"(\bsk-(?:proj-)?[A-Za-z0-9_\-]{32,})", {"sk-"}},
            {"Slack token", R"(\bxox[abposr]-[A-Za-z0-9\-]{10,})", {"xox"}},
            {"Google key", R"(\bAIza[A-Za-z0-9_\-]{35}\b)", {"AIza"}},
            {"Stripe key", R"(\b(?:sk|rk)_live_[A-Za-z0-9]{16,}\b)", {"_live_"}, 2},
            {"Private key", R"(-----BEGIN [A-Z ]*PRIVATE KEY-----)", {"-----BEGIN "}},
            {"JSON web token",
             R"(\beyJ[A-Za-z0-9_\-]{10,}\.eyJ[A-Za-z0-9_\-]{10,}\.[A-Za-z0-9_\-]{10,})", {"eyJ"}},
            {"Password or token",
             R"((?i)\b(?:password|passwd|secret|api[_\-]?key|access[_\-]?token|auth[_\-]?token|)"
             R"(client[_\-]?secret)\b["']?\s*[:=]\s*(?:"[^"'\s]{12,}"|'[^"'\s]{12,}'|[^"'\s]{12,}))",
             {":", "="}, 0, R"([:=]\s*(?:"[^"'\s]{12,}"|'[^"'\s]{12,}'|[^"'\s]{12,}))", wordStarts,
             valueFollows},
            {"Password in a URL", R"(\b[A-Za-z][A-Za-z0-9+.\-]*://[^/\s:@]+:[^/\s:@]{6,}@)",
             {"://"}, 0, R"(://[^/\s:@]+:[^/\s:@]{6,}@)", schemeStarts},
        };
        std::vector<Detector> list;
        for (const Row& row : table) {
            Detector detector{QString::fromUtf8(row.kind),
                              std::make_unique<TextPattern>(QString::fromUtf8(row.pattern))};
            for (const char* mark : row.marks)
                detector.marks.push_back(QString::fromUtf8(mark));
            detector.lead = row.lead;
            if (row.anchor) {
                detector.anchor = std::make_unique<TextPattern>(QString::fromUtf8(row.anchor));
                detector.starts = row.starts;
                detector.anchors = row.anchors;
            }
            detector.wordFirst = detector.kind != QStringLiteral("Private key");
            list.push_back(std::move(detector));
        }
        return list;
    }();
    return made;
}

// Where each detector's marks stand in the text, [detector][i], found in one pass: every
// mark is looked for from its last character, and each is ASCII.
std::vector<std::vector<qsizetype>> marksIn(const QString& text,
                                            const std::vector<Detector>& list) {
    struct Wanted {
        std::size_t detector;
        QStringView mark;
    };
    std::array<std::vector<Wanted>, 128> byLast;
    std::array<bool, 128> ends{};
    for (std::size_t d = 0; d < list.size(); ++d)
        for (const QString& mark : list[d].marks) {
            byLast[mark.back().unicode() & 0x7F].push_back({d, mark});
            ends[mark.back().unicode() & 0x7F] = true;
        }
    std::vector<std::vector<qsizetype>> found(list.size());
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        if (c > 0x7F || !ends[c]) continue;
        for (const Wanted& wanted : byLast[c]) {
            const qsizetype length = wanted.mark.size();
            const qsizetype place = i + 1 - length;
            if (place < 0) continue;
            qsizetype same = 0;
            while (same + 1 < length && units[place + same] == wanted.mark[same].unicode())
                ++same;
            if (same + 1 == length) found[wanted.detector].push_back(place);
        }
    }
    return found;
}

std::vector<qsizetype> sortedOnce(std::vector<qsizetype> places) {
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

// Where a match could begin, from where the detector's marks are. False when an anchor
// attempt gave up.
bool startsOf(const Detector& detector, const QString& text, std::vector<qsizetype> marks,
              std::vector<qsizetype>& starts) {
    if (!detector.anchor) {
        for (const qsizetype place : marks) {
            const qsizetype start = place - detector.lead;
            if (start >= 0 && !(detector.wordFirst && noBoundaryBefore(text, start)))
                starts.push_back(start);
        }
        return true;
    }
    // Every place the anchor matches at; anchors may overlap (a ":" inside a quoted value).
    TextPattern::Scanner anchors(*detector.anchor, text, matchTimeLimit);
    bool finished = true;
    for (const qsizetype place : sortedOnce(std::move(marks))) {
        const Anchoring told = detector.anchors ? detector.anchors(text, place) : Anchoring::maybe;
        if (told == Anchoring::no) continue;
        if (told == Anchoring::yes || anchors.matchAt(place))
            detector.starts(text, place, starts);
        else if (anchors.timedOut())
            finished = false;
    }
    return finished;
}

// The matches a whole search would give: every place a match could begin is listed, and
// they are tried in order, each from where the last match ended, as a search from the start
// of the text goes. False when an anchor attempt gave up.
bool eachMatch(const Detector& detector, const QString& text, std::vector<qsizetype> marks,
               const Found& found) {
    std::vector<qsizetype> starts;
    const bool finished = startsOf(detector, text, std::move(marks), starts);
    TextPattern::Scanner whole(*detector.pattern, text, matchTimeLimit);
    qsizetype resume = 0;
    for (const qsizetype start : sortedOnce(std::move(starts))) {
        if (start < resume || (detector.wordFirst && noBoundaryBefore(text, start))) continue;
        if (const auto end = whole.matchAt(start)) {
            found(start, *end);
            resume = *end;
        } else if (whole.timedOut()) {
            found(start, start); // held as a find
        }
    }
    return finished;
}

// Line starts, listed on the first match of a scan only.
class Lines {
public:
    explicit Lines(const QString& text) : text(text) {}

    qint64 of(qsizetype offset) {
        if (starts.empty()) {
            starts.push_back(0);
            for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
                starts.push_back(i + 1);
        }
        return std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin();
    }

private:
    const QString& text;
    std::vector<qsizetype> starts;
};

} // namespace

std::vector<Hit> hits(const QString& text) {
    std::set<std::pair<qint64, QString>> found;
    Lines lines(text);
    const std::vector<Detector>& list = detectors();
    std::vector<std::vector<qsizetype>> marks = marksIn(text, list);
    for (std::size_t d = 0; d < list.size(); ++d) {
        const Detector& detector = list[d];
        qsizetype searchedTo = 0;
        const Found record = [&](qsizetype start, qsizetype end) {
            found.emplace(lines.of(start), detector.kind);
            searchedTo = end;
        };
        if (!eachMatch(detector, text, std::move(marks[d]), record))
            found.emplace(lines.of(searchedTo), detector.kind);
    }
    std::vector<Hit> result;
    result.reserve(found.size());
    for (const auto& [line, kind] : found)
        result.push_back({kind, line});
    return result;
}

std::vector<QString> kinds(const QString& text) {
    std::vector<QString> result;
    for (const Hit& hit : hits(text))
        if (std::find(result.begin(), result.end(), hit.kind) == result.end())
            result.push_back(hit.kind);
    return result;
}

} // namespace lumera::SecretScan
