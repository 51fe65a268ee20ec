/*
 * Chooses what the source pane shows and ties it to the words on screen. claimsInTokens turns a
 * token range into the claims cited there; toggleSources, showClaim and keepClaimInView all ask it
 * about the visible range, so they agree on what is on screen. The shown claim is held as an id
 * and looked up in citations_ on use. Stepping to a claim elsewhere moves the reading position
 * along with it. Marks come from the freshness flags first and from the claim's own standing
 * otherwise.
 */
#include "reader/ReaderSession.h"

#include <algorithm>
#include <cmath>
#include <set>

// The source pane of a written page: which claim or file lines it shows, stepping through
// the claims, keeping the shown claim on screen, and the marks set beside cited sentences.

namespace lumera {

QString ReaderSession::markLabel(CitationMark mark) {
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

std::optional<Claim> ReaderSession::claimInPane() const {
    if (!shownClaim_ || !citations_)
        return std::nullopt;
    return citations_->claim(*shownClaim_);
}

std::optional<SourceRef> ReaderSession::shownSource() const {
    const auto claim = claimInPane();
    if (!claim)
        return std::nullopt;
    // Takes the first source that has a document to show. A documentNotRead failure rules a source
    // out, but one that failed in another way can still be returned.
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

std::vector<Claim> ReaderSession::claimsInTokens(TokenRange range) const {
    std::vector<Claim> found;
    if (!citations_)
        return found;
    // Many tokens share a sentence; the set lets each sentence be looked up once.
    std::set<int> sentences;
    const int count = int(plan_->tokens.size());
    // The range is cut to the plan, so callers may pass one that is empty or reaches past either
    // end.
    for (int index = std::max(range.lower, 0); index < std::min(range.upper, count); ++index) {
        const ReadingPlan::Token& token = plan_->tokens[std::size_t(index)];
        if (token.kind == ReadingPlan::Token::Kind::card) {
            const auto& blocks = plan_->document.blocks;
            const Block* block = token.block >= 0 && token.block < int(blocks.size())
                                     ? &blocks[std::size_t(token.block)]
                                     : nullptr;
            if (block && block->kind.is(Block::Kind::Case::table)) {
                const int rows = int(block->kind.rows.size());
                // Asks for rows 0 to rows - 2: a table with 4 rows asks for 0, 1 and 2, and one
                // with a single row asks for none.
                for (int row = 0; row + 1 < rows; ++row)
                    if (auto claim = citations_->claimOnRow(token.block, row))
                        found.push_back(*claim);
            } else if (auto claim = citations_->claimOnBlock(token.block)) {
                found.push_back(*claim);
            }
        } else if (token.sentence && sentences.insert(*token.sentence).second) {
            if (auto claim = citations_->claimOnSentence(*token.sentence))
                found.push_back(*claim);
        }
    }
    // Several sentences, rows or blocks can lead to the same claim. The first hit stays, so the
    // result follows token order, which toggleSources and keepClaimInView rely on when they take
    // the front claim.
    std::set<QString> seen;
    std::vector<Claim> unique;
    for (Claim& claim : found)
        if (seen.insert(claim.id).second)
            unique.push_back(std::move(claim));
    return unique;
}

std::vector<Claim> ReaderSession::flaggedClaims(const ReadingPlan::Section& section) const {
    std::vector<Claim> flagged;
    if (!citations_ || !freshness_)
        return flagged;
    for (const Claim& claim : citations_->claimsIn(section))
        if (freshness_->isFlagged(claim.id))
            flagged.push_back(claim);
    return flagged;
}

ReaderSession::CitationMark ReaderSession::citationMark(const Claim& claim) const {
    // A flag outranks the standing: a sourced claim that is flagged gets a changed or gone mark
    // instead of none. One gone state among several is enough for gone.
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

BoxText::SentenceMarks ReaderSession::sentenceMarks() const {
    BoxText::SentenceMarks marks;
    if (!citations_)
        return marks;
    // Sentence numbers outside the present plan are dropped. A sourced claim still gets an entry,
    // though its label is empty.
    for (const auto& [sentence, claim] : citations_->bySentence)
        if (sentence >= 0 && sentence < int(plan_->sentences.size()))
            marks[sentence] = markLabel(citationMark(claim));
    return marks;
}

void ReaderSession::setShownClaim(std::optional<QString> id) {
    assign(shownClaim_, std::move(id), Field::shownClaim);
}

void ReaderSession::setFileInPane(std::optional<PaneFile> file) {
    assign(fileInPane_, std::move(file), Field::fileInPane);
}

void ReaderSession::setSourceWidth(double width) {
    // A NaN, infinite or negative width leaves the last good one in place.
    if (!std::isfinite(width) || width < 0)
        return;
    assign(sourceWidth_, width, Field::sourceWidth);
}

void ReaderSession::setFreshness(std::optional<PageFreshness> freshness) {
    assign(freshness_, std::move(freshness), Field::freshness);
}

void ReaderSession::setSourceState(std::optional<SourceFreshness::State> state) {
    assign(sourceState_, std::move(state), Field::sourceState);
}

void ReaderSession::showClaim(const Claim& claim) {
    // A claim already among the visible words changes only the pane. The position moves for a
    // claim that is elsewhere, and on the overview screen no claim counts as visible.
    bool onScreen = false;
    if (screen() != Screen::overview && shownTokens_) {
        for (const Claim& shown : claimsInTokens(*shownTokens_))
            onScreen = onScreen || shown.id == claim.id;
    }
    setShownClaim(claim.id);
    if (onScreen || !citations_)
        return;
    const auto token = citations_->token(claim, *plan_);
    // Without a token inside the plan the pane still shows the claim, but the page stays where it
    // is.
    if (token && *token >= 0 && *token < int(plan_->tokens.size())) {
        go(*token);
        save();
    }
}

void ReaderSession::toggleClaim(const QString& id) {
    setShownClaim(shownClaim_ == id ? std::nullopt : std::optional<QString>(id));
}

void ReaderSession::toggleSources() {
    if (shownClaim_)
        return closeSourcePane();
    if (!shownTokens_)
        return;
    const auto claims = claimsInTokens(*shownTokens_);
    if (!claims.empty())
        setShownClaim(claims.front().id);
}

void ReaderSession::stepClaim(int step) {
    if (!citations_ || citations_->claims.empty())
        return;
    const auto& claims = citations_->claims;
    if (shownClaim_) {
        const auto found = std::find_if(claims.begin(), claims.end(),
                                        [this](const Claim& claim) { return claim.id == *shownClaim_; });
        if (found != claims.end()) {
            // The list does not wrap: with 5 claims and index 4 shown, step 1 gives 5 and nothing
            // changes.
            const long target = long(found - claims.begin()) + step;
            if (target >= 0 && target < long(claims.size())) {
                // A copy, so that next stays valid whatever happens to citations_ during
                // showClaim.
                const Claim next = claims[std::size_t(target)];
                showClaim(next);
            }
            return;
        }
    }
    // Reached when no claim is shown or its id is not in the list. A step of 1 or more starts at
    // the first claim, any other at the last.
    const Claim chosen = step >= 1 ? claims.front() : claims.back();
    showClaim(chosen);
}

void ReaderSession::showFile(const PaneFile& file) {
    setShownClaim(std::nullopt);
    setFileInPane(file);
}

void ReaderSession::closeSourcePane() {
    setShownClaim(std::nullopt);
    setFileInPane(std::nullopt);
}

void ReaderSession::keepClaimInView() {
    if (!shownClaim_)
        return;
    const Screen shown = screen();
    if (shown != Screen::page && shown != Screen::speed)
        return closeSourcePane();
    // With no shown tokens, the whole section at the position stands in for the page.
    std::optional<TokenRange> words = shownTokens_;
    if (!words) {
        const ReadingPlan::Section* section = plan_->section(position_);
        if (!section)
            return closeSourcePane();
        words = section->tokens;
    }
    const auto claims = claimsInTokens(*words);
    for (const Claim& claim : claims)
        if (claim.id == *shownClaim_)
            return;
    // The shown claim is not among the words in view, so the first claim there replaces it. If
    // there is none, the shown claim is cleared.
    setShownClaim(claims.empty() ? std::nullopt : std::optional<QString>(claims.front().id));
}

} // namespace lumera
