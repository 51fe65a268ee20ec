#include "Pages/SecretScan.h"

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
// detector's kind is reported from where it gave up, so the text is held rather than passed.
constexpr int32_t matchTimeLimit = 2000;

struct Detector {
    QString kind;
    std::unique_ptr<TextPattern> pattern;
};

// What follows the scheme of a password in a URL, found on its own from the literal "://".
const QString urlKind = QStringLiteral("Password in a URL");
const char* const urlRest = R"(://[^/\s:@]+:[^/\s:@]{6,}@)";

const std::vector<Detector>& detectors() {
    // Compiled once; a function-local static is safe under concurrent first use.
    static const std::vector<Detector> made = [] {
        const std::pair<const char*, const char*> table[] = {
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
             R"(client[_\-]?secret)\b["']?\s*[:=]\s*(?:"[^"'\s]{12,}"|'[^"'\s]{12,}'))"},
            {"Password in a URL", R"(\b[A-Za-z][A-Za-z0-9+.\-]*://[^/\s:@]+:[^/\s:@]{6,}@)"},
        };
        std::vector<Detector> list;
        for (const auto& [kind, pattern] : table)
            list.push_back({QString::fromUtf8(kind),
                            std::make_unique<TextPattern>(QString::fromUtf8(pattern))});
        return list;
    }();
    return made;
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

bool isSchemeCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'+' || u == u'.' || u == u'-';
}

using Found = std::function<void(qsizetype start, qsizetype end)>;

// Tried at every word start, the URL expression reads each word to its end: the slowest of
// the detectors by far, and quadratic on a long run like "a.a.a.a". So the part from "://" on
// is searched alone, and only where it matches is a start looked for, in the run of scheme
// characters just before it. Everything after the run is the same for every start in it and
// a run holds no line feed, so the first start that matches gives the same hit as the whole
// expression would.
bool eachUrlPassword(const TextPattern& whole, const QString& text, const Found& found) {
    static const TextPattern rest(QString::fromUtf8(urlRest));
    return rest.eachMatch(
        text,
        [&](qsizetype scheme, qsizetype end) {
            qsizetype start = scheme;
            while (start > 0 && isSchemeCharacter(text[start - 1]))
                --start;
            for (; start < scheme; ++start) {
                const char16_t c = text[start].unicode();
                if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) continue;
                // An attempt that runs out of time is held as a find.
                if (whole.matchesAt(text, start, matchTimeLimit).value_or(true)) {
                    found(start, end);
                    return;
                }
            }
        },
        matchTimeLimit);
}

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
        const bool finished = detector.kind == urlKind
                                  ? eachUrlPassword(*detector.pattern, text, record)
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
