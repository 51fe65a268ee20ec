#pragma once

#include "Pages/Citations/PageFreshness.h"
#include "Reading/CitationIndex.h"
#include "reader/ReaderSession.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace lumera {

// The words of the source pane and the choices behind them, apart from any widget.
namespace SourcePaneText {

// The counter shows only on a pane at least this wide.
inline constexpr double counterWidth = 300;

struct Badge {
    QString word;
    bool bold = false;
    friend bool operator==(const Badge&, const Badge&) = default;
};

// "Sourced", "Changed", "Source gone", ...; the words that warn are bold.
Badge badge(SourcePaneModel::CitationMark mark);
// "2 of 5": the claim's place among the page's citations; none on a narrow pane.
std::optional<QString> counter(const std::optional<CitationIndex>& citations, const QString& claim,
                               double paneWidth);
// The note under the claim's text: reasoning, or nothing cited; none for a cited fact.
std::optional<QString> note(const Claim& claim);
// The freshness of the claim's source at `index`; none past what the page recorded.
std::optional<PageFreshness::State> stateAt(const std::optional<PageFreshness>& freshness,
                                            const QString& claim, std::size_t index);
// The linked folder a written page's cited paths are relative to.
std::optional<QString> folder(const LibraryEntry& item);
// The source a file opened by itself is shown as: its lines and quote, taken as found.
SourceRef paneFileSource(const SourcePaneModel::PaneFile& file);
// The page's totals line, none when the document keeps no list of claims.
std::optional<QString> totals(const Document& document);
// The key hints under a claim: key and what it does, "O" only while there is a source to open.
std::vector<std::pair<QString, QString>> claimHints(bool canOpen);

} // namespace SourcePaneText

} // namespace lumera
