/*
 * Decides whether an HTML fragment may be shown as a figure by matching patterns against its text,
 * without building a tree. htmlProblem runs the tests in a fixed order and returns the reason of
 * the first that fails: length, page tags, ways out of the figure, hosts, libraries and last
 * whether there is anything to see. The host and library scans go through their matches from left
 * to right, and the patterns are built once and shared by later calls.
 */
#include "Import/FigureCheck.h"

#include "Reading/FigurePage.h"
#include "Reading/TextPattern.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace lumera {

namespace {

constexpr qsizetype longest = 600'000; // characters a reader sees as one

const TextPattern& reachesOut() {
    // A tag name must be followed by white space, ">" or "/", so an "a" tag matches but an
    // "article" tag does not. Addresses with http or https are not matched here: strangers judges
    // them by host.
    static const TextPattern pattern(
        QStringLiteral("(?i)<\\s*(iframe|frame|object|embed|meta|base|form|portal|a)[\\s>/]|"
                       "\\b(?:wss?|ftp|file)://|javascript:|"
                       "\\b(fetch|XMLHttpRequest|WebSocket|EventSource|sendBeacon)\\s*\\(|"
                       "\\bwindow\\.open\\s*\\(|"
                       "\\blocation\\s*(?:=|\\.\\s*(?:href|assign|replace|reload))|"
                       "\\bdocument\\.(?:domain|cookie)|"
                       "\\b(?:localStorage|sessionStorage|indexedDB)\\b"));
    return pattern;
}

// Absolute addresses (group 1 scheme, group 2 host) and protocol-relative ones (group 3).
const TextPattern& address() {
    static const TextPattern pattern(
        QStringLiteral("(?i)(https?:)//([A-Za-z0-9.\\-]+)|[\"'(]\\s*//([A-Za-z0-9.\\-]+)"));
    return pattern;
}

// Only the comparison with stopAfter is meaningful. A short text returns its code units, which may
// exceed its clusters, and a long one is counted no further than stopAfter + 1: five plain letters
// with stopAfter 3 give 4.
qsizetype characters(const QString& text, qsizetype stopAfter) {
    if (text.size() <= stopAfter) return text.size(); // never more clusters than code units
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0 && count <= stopAfter)
        ++count;
    return count;
}

// Expects both arguments in lower case and the scheme with its colon. The host must equal a listed
// one in full; a subdomain needs an entry of its own.
bool isAllowed(const QString& scheme, const QString& host) {
    if (scheme != QStringLiteral("https:")) return false;
    for (const std::string_view allowed : FigurePage::hosts)
        if (host == QLatin1String(allowed.data(), qsizetype(allowed.size()))) return true;
    return false;
}

// The first package the fragment loads from the library host that the view does not serve:
// "npm/three@0.160/…" gives "three", another path its first part.
std::optional<QString> unservedLibrary(const QString& html) {
    static const TextPattern load(QStringLiteral("(?i)cdn\\.jsdelivr\\.net/([^\"'\\s)>]*)"));
    qsizetype from = 0;
    while (auto match = load.find(html, from)) {
        from = std::max(match->end, match->start + 1);
        const QString path = match->groups[1];
        if (!path.startsWith(QStringLiteral("npm/"))) return path.section(u'/', 0, 0);
        const QString rest = path.mid(4);
        const qsizetype end = rest.indexOf(u'@', rest.startsWith(u'@') ? 1 : 0);
        const QString package = (end < 0 ? rest.section(u'/', 0, 0) : rest.left(end)).toLower();
        const bool served = std::any_of(
            FigurePage::libraries.begin(), FigurePage::libraries.end(), [&](const FigurePage::Library& library) {
                return package == QLatin1String(library.package.data(), qsizetype(library.package.size()));
            });
        if (!served) return package;
    }
    return std::nullopt;
}

} // namespace

namespace FigureCheck {

QStringList strangers(const QString& html) {
    QStringList found;
    qsizetype from = 0;
    while (auto match = address().find(html, from)) {
        from = std::max(match->end, match->start + 1);
        const bool absolute = !match->groups[1].isEmpty();
        // A protocol-relative address carries no scheme and is judged as https, so its host alone
        // decides.
        const QString scheme = absolute ? match->groups[1].toLower() : QStringLiteral("https:");
        const QString host = (absolute ? match->groups[2] : match->groups[3]).toLower();
        // The namespace names of SVG and XML are names, not loads.
        if (absolute && host == QStringLiteral("www.w3.org")) continue;
        if (!isAllowed(scheme, host) && !found.contains(host)) found << host;
    }
    return found;
}

QString visibleText(const QString& html) {
    static const TextPattern hidden(
        QStringLiteral("(?is)<(script|style)\\b.*?</\\1\\s*>|<!--.*?-->"));
    static const TextPattern between(QStringLiteral(">([^<]+)<"));
    // Scripts, styles and comments go first, or the code between script tags would be collected as
    // text below.
    const QString shown = hidden.replaceAll(html, QStringLiteral(" "));
    QStringList pieces;
    qsizetype from = 0;
    while (auto match = between.find(shown, from)) {
        from = match->end - 1; // the closing "<" may open the next match's tag
        const QString piece = match->groups[1].trimmed();
        if (!piece.isEmpty()) pieces << piece;
    }
    return pieces.join(u' ');
}

std::optional<QString> htmlProblem(const QString& html) {
    static const TextPattern wholePage(QStringLiteral("(?i)<\\s*(!doctype|html|head|body)[\\s>]"));
    static const TextPattern draws(QStringLiteral("(?i)<\\s*(svg|canvas|script)[\\s>]"));
    // Length is tested first, so the patterns below do not run over an overlong text. Exactly
    // 600,000 characters still pass.
    if (characters(html, longest) > longest) return QStringLiteral("too long");
    if (wholePage.foundIn(html)) return QStringLiteral("a whole page");
    if (reachesOut().foundIn(html)) return QStringLiteral("reaches outside the figure");
    const QStringList hostsFound = strangers(html);
    if (!hostsFound.isEmpty()) return QStringLiteral("loads from ") + hostsFound.front();
    if (const std::optional<QString> library = unservedLibrary(html))
        return QStringLiteral("loads ") + *library;
    // A drawing or script may show something without any text, so its tag is enough. Other
    // fragments need visible text: a paragraph holding one space "shows nothing".
    if (draws.foundIn(html)) return std::nullopt;
    if (visibleText(html).trimmed().isEmpty()) return QStringLiteral("shows nothing");
    return std::nullopt;
}

} // namespace FigureCheck

} // namespace lumera
