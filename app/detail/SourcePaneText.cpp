/*
 * Turns the pane's model values into the words and options it shows: badge, counter, note, totals
 * and key hints. The functions keep no state and work from their arguments alone. An empty
 * optional means there is nothing to show or nothing known, which callers must tell apart from an
 * empty string.
 */
#include "detail/SourcePaneText.h"

#include "Model/ClaimTotals.h"

#include <algorithm>

namespace lumera::SourcePaneText {

Badge badge(SourcePaneModel::CitationMark mark) {
    using Mark = SourcePaneModel::CitationMark;
    switch (mark) {
    case Mark::sourced:
        return {QStringLiteral("Sourced"), false};
    case Mark::inference:
        return {QStringLiteral("Inference"), false};
    case Mark::failed:
        return {QStringLiteral("Not verified"), true};
    case Mark::unchecked:
        return {QStringLiteral("Not checked"), true};
    case Mark::changed:
        return {QStringLiteral("Changed"), true};
    case Mark::gone:
        return {QStringLiteral("Source gone"), true};
    }
    // Reached only by a value outside the listed marks. The switch has no default, so a compiler
    // can warn when a new mark is left out.
    return {QStringLiteral("Not checked"), true};
}

std::optional<QString> counter(const std::optional<CitationIndex>& citations, const QString& claim,
                               double paneWidth) {
    if (paneWidth < counterWidth) return std::nullopt;
    // The number stays 1 unless the claim's id is found; the third of five claims reads "3 of 5".
    qint64 number = 1;
    qint64 count = 0;
    if (citations) {
        const auto& claims = citations->claims;
        count = qint64(claims.size());
        const auto found = std::find_if(claims.begin(), claims.end(),
                                        [&](const Claim& each) { return each.id == claim; });
        if (found != claims.end()) number = qint64(found - claims.begin()) + 1;
    }
    return QStringLiteral("%1 of %2").arg(number).arg(count);
}

// Inference is decided first, so reasoning without sources gets its own sentence and not the one
// for an unbacked claim.
std::optional<QString> note(const Claim& claim) {
    if (claim.isInference)
        return claim.sources.empty() ? QStringLiteral("Claude's reasoning. It cites nothing.")
                                     : QStringLiteral("Claude's reasoning. What it rests on:");
    if (claim.sources.empty()) return QStringLiteral("No citation. Nothing backs this claim.");
    return std::nullopt;
}

std::optional<PageFreshness::State> stateAt(const std::optional<PageFreshness>& freshness,
                                            const QString& claim, std::size_t index) {
    if (!freshness) return std::nullopt;
    const std::vector<PageFreshness::State> states = freshness->states(claim);
    // `index` is the source's position within the claim: with two recorded states, 0 and 1 give a
    // state and 2 gives none.
    if (index >= states.size()) return std::nullopt;
    return states[index];
}

std::optional<QString> folder(const LibraryEntry& item) {
    if (!item.document.generated) return std::nullopt;
    return item.document.generated->path;
}

// The check is filled in as passed, as a code quote; nothing is compared here.
SourceRef paneFileSource(const SourcePaneModel::PaneFile& file) {
    return SourceRef::inFile(file.lines.path, file.lines.from, file.lines.to, file.quote,
                             SourceRef::Check::passed(SourceRef::QuoteKind::code));
}

std::optional<QString> totals(const Document& document) {
    // An absent list gives no line, while an empty one still goes to ClaimTotals.
    if (!document.claims) return std::nullopt;
    return ClaimTotals::of(*document.claims).line();
}

std::vector<std::pair<QString, QString>> claimHints(bool canOpen) {
    std::vector<std::pair<QString, QString>> hints{
        {QStringLiteral("[ ]"), QStringLiteral("Citations")}};
    if (canOpen) hints.emplace_back(QStringLiteral("O"), QStringLiteral("Open"));
    hints.emplace_back(QStringLiteral("Q"), QStringLiteral("Ask"));
    hints.emplace_back(QStringLiteral("Esc"), QStringLiteral("Close"));
    return hints;
}

} // namespace lumera::SourcePaneText
