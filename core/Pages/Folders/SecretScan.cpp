#include "Pages/Folders/SecretScan.h"

#include "Reading/TextPattern.h"

#include <algorithm>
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

struct Detector {
    QString kind;
    std::unique_ptr<TextPattern> pattern;
    // The two costliest expressions, tried at every word start, are found from a part that
    // every match holds; the rest are searched whole.
    std::unique_ptr<TextPattern> anchor;
    Starts starts = nullptr;
};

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

// A password word ends before white space and an optional quote in front of its ":" or "=".
// Every place in reach that could begin a word under case folding is a start.
void wordStarts(const QString& text, qsizetype anchor, std::vector<qsizetype>& starts) {
    qsizetype end = anchor;
    while (end > 0 && text[end - 1].isSpace())
        --end;
    for (qsizetype start = std::max<qsizetype>(0, end - longestWord - 1); start < end; ++start) {
        const char16_t c = text[start].unicode();
        if (c > 0x7F || QStringView(u"pPsSaAcC").contains(QChar(c))) starts.push_back(start);
    }
}

const std::vector<Detector>& detectors() {
    // Compiled once; a function-local static is safe under concurrent first use.
    static const std::vector<Detector> made = [] {
        struct Row {
            const char* kind;
            const char* pattern;
            const char* anchor = nullptr;
            Starts starts = nullptr;
        };
        const Row table[] = {
            {"AWS key", R"(\b(?:AKIA|ASIA)[A-Z0-9]{16}\b)"},
            {"GitHub token", R"(\b(?:gh[pousr]_[A-Za-z0-9]{36,}|github_pat_[A-Za-z0-9_]{22,})\b)"},
            {"Anthropic key", R"(\bsk-ant-[A-Za-z0-9_\-]{20,})"},
            {"OpenAI key", R"(\bsk-(?:proj-)?[A-Za-z0-9_\-]{32,})"},
            {"Slack token", R"(\bxox[abposr]-[A-Za-z0-9\-]{10,})"},
            {"Google key", R"(\bAIza[A-Za-z0-9_\-]{35}\b)"},
            {"Stripe key", R"(\b(?:sk|rk)_live_[A-Za-z0-9]{16,}\b)"},
            {"Private key", R"(-----BEGIN [A-Z ]*PRIVATE KEY-----)"},
            {"JSON web token",
             R"(\beyJ[A-Za-z0-9_\-]{10,}\.eyJ[A-Za-z0-9_\-]{10,}\.[A-Za-z0-9_\-]{10,})"},
            {"Password or token",
             R"((?i)\b(?:password|passwd|secret|api[_\-]?key|access[_\-]?token|auth[_\-]?token|)"
             R"(client[_\-]?secret)\b["']?\s*[:=]\s*(?:"[^"'\s]{12,}"|'[^"'\s]{12,}'|[^"'\s]{12,}))",
             R"([:=]\s*(?:"[^"'\s]{12,}"|'[^"'\s]{12,}'|[^"'\s]{12,}))", wordStarts},
            {"Password in a URL", R"(\b[A-Za-z][A-Za-z0-9+.\-]*://[^/\s:@]+:[^/\s:@]{6,}@)",
             R"(://[^/\s:@]+:[^/\s:@]{6,}@)", schemeStarts},
        };
        std::vector<Detector> list;
        for (const Row& row : table) {
            Detector detector{QString::fromUtf8(row.kind),
                              std::make_unique<TextPattern>(QString::fromUtf8(row.pattern))};
            if (row.anchor) {
                detector.anchor = std::make_unique<TextPattern>(QString::fromUtf8(row.anchor));
                detector.starts = row.starts;
            }
            list.push_back(std::move(detector));
        }
        return list;
    }();
    return made;
}

// The matches a whole search would give, found from the detector's anchor: every place a
// match could begin is listed, and they are tried in order, each from where the last match
// ended, as a search from the start of the text goes. False when an anchor search gave up.
bool eachAnchoredMatch(const Detector& detector, const QString& text, const Found& found) {
    TextPattern::Scanner anchors(*detector.anchor, text, matchTimeLimit);
    std::vector<qsizetype> starts;
    // Anchors may overlap (a ":" inside a quoted value), so each search goes on one further.
    for (auto anchor = anchors.find(0); anchor; anchor = anchors.find(anchor->first + 1))
        detector.starts(text, anchor->first, starts);
    const bool finished = !anchors.timedOut();
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    TextPattern::Scanner whole(*detector.pattern, text, matchTimeLimit);
    qsizetype resume = 0;
    for (const qsizetype start : starts) {
        if (start < resume) continue;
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
            for (qsizetype i = 0; i < text.size(); ++i)
                if (text[i] == u'\n') starts.push_back(i + 1);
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
    for (const Detector& detector : detectors()) {
        qsizetype searchedTo = 0;
        const Found record = [&](qsizetype start, qsizetype end) {
            found.emplace(lines.of(start), detector.kind);
            searchedTo = end;
        };
        const bool finished = detector.anchor
                                  ? eachAnchoredMatch(detector, text, record)
                                  : detector.pattern->eachMatch(text, record, matchTimeLimit);
        if (!finished) found.emplace(lines.of(searchedTo), detector.kind);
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
