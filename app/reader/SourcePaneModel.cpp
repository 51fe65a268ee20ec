/*
 * Everything here starts from the host's citation index and the tokens on screen. claimsInTokens()
 * answers which claims are in view, and showing, toggling and keeping a claim all rely on it. The
 * pane stores only the id of its claim and looks the claim up again when asked, so it follows a
 * changed index. Freshness results are laid over a claim's own standing to choose its mark.
 * Setters pass the field's name along with the new value.
 */
#include "reader/SourcePaneModel.h"

#include <algorithm>
#include <cmath>
#include <set>

// The source pane of a written page: which claim or file lines it shows, stepping through
// the claims, keeping the shown claim on screen, and the marks set beside cited sentences.

namespace lumera {

SourcePaneModel::SourcePaneModel(SourcePaneModelHost& host, QObject* parent)
    : QObject(parent), host_(host) {}

QString SourcePaneModel::markLabel(CitationMark mark) {
    switch (mark) {
    case CitationMark::sourced:
        return QString();
    case CitationMark::inference:
        return QStringLiteral("inference");
    case CitationMark::failed:
        return QStringLiteral("not verified");
    case CitationMark::unchecked:
        return QStringLiteral("not checked");
    case CitationMark::changed:
        return QStringLiteral("changed");
    case CitationMark::gone:
        return QStringLiteral("source gone");
    }
    return QString();
}

std::optional<Claim> SourcePaneModel::claimInPane() const {
    const auto& citations = host_.citations();
    // None also comes back when an id is set but there is no citation index, so a shown id does
    // not guarantee a claim.
    if (!shownClaim_ || !citations)
        return std::nullopt;
    return citations->claim(*shownClaim_);
}

std::optional<SourceRef> SourcePaneModel::shownSource() const {
    const auto claim = claimInPane();
    if (!claim)
        return std::nullopt;
    // The first usable source wins: one without a document passage, or whose document could not be
    // read, is skipped. Other check failures do not rule a source out.
    for (const SourceRef& source : claim->sources) {
        if (!source.passage || !source.passage->document)
            continue;
        if (source.check.failure() &&
            source.check.failure()->kind == SourceRef::Failure::Kind::documentNotRead)
            continue;
        return source;
    }
    return std::nullopt;
}

std::vector<Claim> SourcePaneModel::claimsInTokens(TokenRange range) const {
    std::vector<Claim> found;
    const auto& citations = host_.citations();
    if (!citations)
        return found;
    const ReadingPlan& plan = host_.plan();
    // Many tokens share a sentence; remembering the sentences asks the index once for each.
    std::set<int> sentences;
    const int count = int(plan.tokens.size());
    // The upper end is left out, and the range is cut to the plan: -2 up to 5 visits tokens 0 to
    // 4.
    for (int index = std::max(range.lower, 0); index < std::min(range.upper, count); ++index) {
        const ReadingPlan::Token& token = plan.tokens[std::size_t(index)];
        // A card token stands for its block rather than a word, so claims are sought by block, or
        // row by row for a table.
        if (token.kind == ReadingPlan::Token::Kind::card) {
            const auto& blocks = plan.document.blocks;
            const Block* block = token.block >= 0 && token.block < int(blocks.size())
                                     ? &blocks[std::size_t(token.block)]
                                     : nullptr;
            if (block && block->kind.is(Block::Kind::Case::table)) {
                const int rows = int(block->kind.rows.size());
                // One row fewer than the table holds is asked for: four rows give indexes 0, 1 and
                // 2, and a table of a single row gives none.
                for (int row = 0; row + 1 < rows; ++row)
                    if (auto claim = citations->claimOnRow(token.block, row))
                        found.push_back(*claim);
            } else if (auto claim = citations->claimOnBlock(token.block)) {
                found.push_back(*claim);
            }
        } else if (const OptionalIndex sentence = plan.sentenceOf(index);
                   sentence && sentences.insert(*sentence).second) {
            if (auto claim = citations->claimOnSentence(*sentence))
                found.push_back(*claim);
        }
    }
    // One claim can be found through several sentences or rows. The first find is kept, so the
    // order on the page survives; toggleSources() and keepClaimInView() take the front one.
    std::set<QString> seen;
    std::vector<Claim> unique;
    for (Claim& claim : found)
        if (seen.insert(claim.id).second)
            unique.push_back(std::move(claim));
    return unique;
}

std::vector<Claim> SourcePaneModel::flaggedClaims(const ReadingPlan::Section& section) const {
    std::vector<Claim> flagged;
    const auto& citations = host_.citations();
    // Without freshness results nothing is flagged, which is not the same as every source being up
    // to date.
    if (!citations || !freshness_)
        return flagged;
    for (const Claim& claim : citations->claimsIn(section))
        if (freshness_->isFlagged(claim.id))
            flagged.push_back(claim);
    return flagged;
}

SourcePaneModel::CitationMark SourcePaneModel::citationMark(const Claim& claim) const {
    // A flag outranks the claim's standing, so a sourced claim whose file changed no longer shows
    // as sourced. One gone source is enough for the gone mark, even if the others only changed.
    if (freshness_ && freshness_->isFlagged(claim.id)) {
        const auto states = freshness_->states(claim.id);
        const bool gone = std::any_of(states.begin(), states.end(),
                                      [](const PageFreshness::State& state) { return state.isGone(); });
        return gone ? CitationMark::gone : CitationMark::changed;
    }
    switch (claim.standing()) {
    case Claim::Standing::sourced:
        return CitationMark::sourced;
    case Claim::Standing::inference:
        return CitationMark::inference;
    case Claim::Standing::failed:
        return CitationMark::failed;
    case Claim::Standing::unchecked:
        return CitationMark::unchecked;
    }
    return CitationMark::unchecked;
}

BoxText::SentenceMarks SourcePaneModel::sentenceMarks() const {
    BoxText::SentenceMarks marks;
    const auto& citations = host_.citations();
    if (!citations)
        return marks;
    const int sentences = int(host_.plan().sentences.size());
    // Indexes that do not fit the current plan are dropped. Sourced sentences keep an entry too,
    // with a blank label.
    for (const auto& [sentence, claim] : citations->bySentence)
        if (sentence >= 0 && sentence < sentences)
            marks[sentence] = markLabel(citationMark(claim));
    return marks;
}

void SourcePaneModel::setShownClaim(std::optional<QString> id) {
    assign(shownClaim_, std::move(id), Field::shownClaim);
}

void SourcePaneModel::setFileInPane(std::optional<PaneFile> file) {
    assign(fileInPane_, std::move(file), Field::fileInPane);
}

void SourcePaneModel::setSourceWidth(double width) {
    // A width that is not finite or is negative leaves the old one in place; zero is accepted.
    if (!std::isfinite(width) || width < 0)
        return;
    assign(sourceWidth_, width, Field::sourceWidth);
}

void SourcePaneModel::setFreshness(std::optional<PageFreshness> freshness) {
    assign(freshness_, std::move(freshness), Field::freshness);
}

void SourcePaneModel::setSourceState(std::optional<SourceFreshness::State> state) {
    assign(sourceState_, std::move(state), Field::sourceState);
}

void SourcePaneModel::showClaim(const Claim& claim) {
    bool onScreen = false;
    const auto shownTokens = host_.shownTokens();
    // Tested before the claim is set, so it reflects what was shown when the call came. On the
    // overview nothing counts as on screen, so the reader is taken to the claim.
    if (!host_.onOverview() && shownTokens) {
        for (const Claim& shown : claimsInTokens(*shownTokens))
            onScreen = onScreen || shown.id == claim.id;
    }
    setShownClaim(claim.id);
    const auto& citations = host_.citations();
    if (onScreen || !citations)
        return;
    const ReadingPlan& plan = host_.plan();
    const auto token = citations->token(claim, plan);
    // The place moves only for a claim out of view; if its token is unknown or outside the plan,
    // the claim is still shown but the place stays.
    if (token && *token >= 0 && *token < int(plan.tokens.size()))
        host_.goTo(*token);
}

void SourcePaneModel::toggleClaim(const QString& id) {
    setShownClaim(shownClaim_ == id ? std::nullopt : std::optional<QString>(id));
}

void SourcePaneModel::toggleSources() {
    // Closing clears the file as well as the claim.
    if (shownClaim_)
        return closeSourcePane();
    const auto shownTokens = host_.shownTokens();
    // With no tokens shown there is nothing to choose from, so the pane stays as it is.
    if (!shownTokens)
        return;
    const auto claims = claimsInTokens(*shownTokens);
    if (!claims.empty())
        setShownClaim(claims.front().id);
}

void SourcePaneModel::stepClaim(int step) {
    const auto& citations = host_.citations();
    if (!citations || citations->claims.empty())
        return;
    const auto& claims = citations->claims;
    if (shownClaim_) {
        const auto found = std::find_if(claims.begin(), claims.end(),
                                        [this](const Claim& claim) { return claim.id == *shownClaim_; });
        if (found != claims.end()) {
            // Steps do not wrap: with three claims, +1 from index 2 gives 3, which is out of
            // range, and the shown claim stays. The signed type lets a step back from index 0
            // become -1 instead of a huge number.
            const long target = long(found - claims.begin()) + step;
            if (target >= 0 && target < long(claims.size())) {
                // A copy, so showClaim() holds no reference into the citation list while it calls
                // the host.
                const Claim next = claims[std::size_t(target)];
                showClaim(next);
            }
            return;
        }
    }
    // With no claim shown, or one no longer in the list, stepping forward starts at the first
    // claim and stepping back at the last.
    const Claim chosen = step >= 1 ? claims.front() : claims.back();
    showClaim(chosen);
}

void SourcePaneModel::showFile(const PaneFile& file) {
    // With the claim cleared, keepClaimInView() returns at once and leaves the file in the pane.
    setShownClaim(std::nullopt);
    setFileInPane(file);
}

void SourcePaneModel::closeSourcePane() {
    setShownClaim(std::nullopt);
    setFileInPane(std::nullopt);
}

void SourcePaneModel::keepClaimInView() {
    if (!shownClaim_)
        return;
    if (!host_.onReadingScreen())
        return closeSourcePane();
    // When the host reports no shown tokens, the whole section around the reading position counts
    // as in view.
    std::optional<TokenRange> words = host_.shownTokens();
    if (!words) {
        const ReadingPlan::Section* section = host_.plan().section(host_.position());
        if (!section)
            return closeSourcePane();
        words = section->tokens;
    }
    const auto claims = claimsInTokens(*words);
    for (const Claim& claim : claims)
        if (claim.id == *shownClaim_)
            return;
    // The shown claim has left the view, so the first one in view replaces it. This sets the id
    // directly rather than through showClaim(), so the pane follows the reader and never moves the
    // place.
    setShownClaim(claims.empty() ? std::nullopt : std::optional<QString>(claims.front().id));
}

} // namespace lumera
