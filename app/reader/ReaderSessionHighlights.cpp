/*
 * Turns a word range, a list of sentences, a takeaway, a claim or whatever the current screen
 * offers into Highlight values, and passes them to the host's toggleHighlights. Sentence-based
 * requests go through highlightSentences, which joins neighbours into runs; these and plain word
 * ranges are both built by the word-range makeHighlight. Token and sentence indices refer to
 * plan_, so they are checked against it before use. In the other direction, refreshHighlightRanges
 * settles the stored highlights onto the current plan, and isHighlighted tests sentences against
 * that cached result.
 */
#include "reader/GuideState.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

#include <QUuid>
#include <algorithm>
#include <cmath>
#include <set>

// Highlights made while reading: selected words, sentences, a takeaway or the claim in the
// source pane, each handed to the app model to store or to remove what it overlaps.

namespace lumera {

namespace {

const QString noSentenceForTakeaway = QStringLiteral("No sentence for this takeaway");

} // namespace

// Sorting and dropping duplicates first makes one pass enough: a sentence either extends the last
// run by one or opens a new run. Sentences 5, 3, 4, 4, 8 become the runs 3 to 5 and 8 to 8.
std::vector<ReaderSession::SentenceRun> ReaderSession::sentenceRuns(std::vector<int> sentences) {
    std::sort(sentences.begin(), sentences.end());
    sentences.erase(std::unique(sentences.begin(), sentences.end()), sentences.end());
    std::vector<SentenceRun> runs;
    for (int sentence : sentences) {
        if (!runs.empty() && sentence == runs.back().last + 1)
            runs.back().last = sentence;
        else
            runs.push_back({sentence, sentence});
    }
    return runs;
}

// The range is inclusive at both ends. One that is reversed or leaves the plan gives no highlight,
// and the indexing into tokens below relies on that check.
std::optional<Highlight> ReaderSession::makeHighlight(const WordRange& words) const {
    const int count = int(plan_->tokens.size());
    if (words.first < 0 || words.last >= count || words.first > words.last)
        return std::nullopt;
    // The ordered set gives the touched sentences once each in reading order, so begin() is the
    // earliest one and the joined text reads as it does on the page. Tokens outside a sentence add
    // nothing.
    std::set<int> touched;
    for (int token = words.first; token <= words.last; ++token)
        if (const auto& sentence = plan_->tokens[std::size_t(token)].sentence)
            touched.insert(*sentence);

    Highlight made;
    made.id = QUuid::createUuid();
    made.text = words.quote;
    made.words = words;
    std::optional<Claim> claim;
    if (!touched.empty()) {
        QStringList texts;
        for (int sentence : touched)
            texts << plan_->sentences[std::size_t(sentence)].text.trimmed();
        const QString text = texts.join(QLatin1Char(' '));
        // Only one sentence quoted in full counts as a sentence highlight. Two complete sentences
        // in one range are still a selection.
        const bool whole = touched.size() == 1 &&
                           Highlight::comparable(text) == Highlight::comparable(words.quote);
        // The id, block and claim come from the first touched sentence, even when the range runs
        // on into later blocks.
        const auto& first = plan_->sentences[std::size_t(*touched.begin())];
        made.kind = whole ? Highlight::Kind::sentence : Highlight::Kind::selection;
        made.sentence = text;
        made.sentenceID = first.id;
        made.block = first.block;
        if (citations_)
            claim = citations_->claimOnSentence(first.index);
    } else {
        // No word here belongs to a sentence, so the quote stands in for the sentence text,
        // sentenceID stays unset and the block is that of the first token.
        const int block = plan_->tokens[std::size_t(words.first)].block;
        made.kind = Highlight::Kind::selection;
        made.sentence = words.quote;
        made.block = block;
        if (citations_) {
            // The row's claim is the closer match; the block's claim is used when there is no row
            // or the row has none.
            if (words.row)
                claim = citations_->claimOnRow(block, *words.row);
            if (!claim)
                claim = citations_->claimOnBlock(block);
        }
    }
    if (claim) {
        made.claimID = claim->id;
        made.sources = claim->sources;
    }
    const Document& document = item_.document;
    made.documentID = document.id;
    made.documentTitle = document.title;
    made.sourceApp = document.source.app;
    made.sourceURL = document.source.url;
    made.highlightedAt = clock_->now();
    made.documentInLibrary = true;
    if (document.generated)
        made.folderPath = document.generated->path;
    return made;
}

// Sentence token ranges exclude their upper end while word ranges include their last word, hence
// upper - 1. Sentences covering 10 to 20 and 20 to 31 give words 10 to 30. An empty sentence at
// either end gives no highlight, since it has no word to start or stop on.
std::optional<Highlight> ReaderSession::makeHighlight(SentenceRun run) const {
    const int count = int(plan_->sentences.size());
    if (run.first < 0 || run.last >= count || run.first > run.last)
        return std::nullopt;
    const auto& first = plan_->sentences[std::size_t(run.first)].tokens;
    const auto& last = plan_->sentences[std::size_t(run.last)].tokens;
    if (first.isEmpty() || last.isEmpty())
        return std::nullopt;
    return makeHighlight(wordRange(*plan_, first.lower, last.upper - 1));
}

void ReaderSession::highlight(const WordRange& words) {
    const auto made = makeHighlight(words);
    if (made && host_)
        host_->toggleHighlights({*made});
}

// Indices outside the plan are dropped before runs are formed. Otherwise -1, 0 and 1 would join
// into one run that makeHighlight refuses whole, losing 0 and 1 as well. The host gets all the
// runs in a single call.
void ReaderSession::highlightSentences(const std::vector<int>& sentences) {
    std::vector<int> inside;
    for (int sentence : sentences)
        if (sentence >= 0 && sentence < int(plan_->sentences.size()))
            inside.push_back(sentence);
    std::vector<Highlight> made;
    for (const SentenceRun& run : sentenceRuns(std::move(inside)))
        if (auto highlight = makeHighlight(run))
            made.push_back(std::move(*highlight));
    if (!made.empty() && host_)
        host_->toggleHighlights(made);
}

// The takeaway's evidence names a sentence. If the index is out of range or the evidence is not
// found in the plan, the host is told that nothing was captured.
void ReaderSession::highlightTakeaway(int index) {
    const auto takeaways = currentTakeaways();
    if (index >= 0 && index < int(takeaways.size())) {
        if (const ReadingPlan::Sentence* sentence =
                plan_->sentence(takeaways[std::size_t(index)].evidence)) {
            highlightSentences({sentence->index});
            return;
        }
    }
    if (host_)
        host_->captureNothing(noSentenceForTakeaway);
}

// A claim is traced to a token and from there to its sentence; if either step finds nothing, no
// highlight is made.
void ReaderSession::highlightClaim(const Claim& claim) {
    if (!citations_)
        return;
    const auto token = citations_->token(claim, *plan_);
    if (!token || *token < 0 || *token >= int(plan_->tokens.size()))
        return;
    if (const auto& sentence = plan_->tokens[std::size_t(*token)].sentence)
        highlightSentences({*sentence});
}

// The result says whether the request was taken up here, not whether a highlight came of it: on
// the page it is true even with no selection and no claim.
bool ReaderSession::highlightHere() {
    switch (phase_) {
    case Phase::takeaways:
        highlightTakeaway(selectedTakeaway_.value_or(0));
        return true;
    case Phase::finished:
        return false;
    case Phase::reading:
    case Phase::card:
        break;
    }
    if (style_ == Style::speed) {
        const ReadingPlan::Token* token = currentToken();
        if (!token || !token->sentence)
            return false;
        const auto& blocks = plan_->document.blocks;
        // A heading is passed over in favour of the next sentence outside one. With sentence 7 in
        // a heading and 8 in a paragraph, 8 is highlighted; if only headings are left, the request
        // is declined.
        for (int index = *token->sentence; index < int(plan_->sentences.size()); ++index) {
            const int block = plan_->sentences[std::size_t(index)].block;
            const bool heading = block >= 0 && block < int(blocks.size()) &&
                                 blocks[std::size_t(block)].kind.is(Block::Kind::Case::heading);
            if (!heading) {
                highlightSentences({index});
                return true;
            }
        }
        return false;
    }
    if (screen() != Screen::page)
        return false;
    // Selected words win over the claim in the pane, which is tried only when there is no
    // selection.
    if (const auto words = pageWords_.selection ? pageWords_.selection() : std::nullopt) {
        highlight(*words);
        return true;
    }
    if (const auto claim = claimInPane())
        highlightClaim(*claim);
    return true;
}

bool ReaderSession::copySelection() {
    return screen() == Screen::page && pageWords_.copy && pageWords_.copy();
}

// The sentence being read aloud takes precedence. The guide's line is the fallback, and counts
// only while the guide has a pace and there is a margin page to ask.
std::optional<int> ReaderSession::sentenceInFocus() {
    if (const auto& spoken = readAloud_->spoken())
        if (const std::optional<int> sentence = readAloud_->sentenceOfKey(spoken->key))
            return sentence;
    GuideState& line = guide();
    if (!line.pace() || !marginPage_)
        return std::nullopt;
    const std::optional<QRectF> rect = line.lineRect();
    if (!rect)
        return std::nullopt;
    // The guide's lines are in page coordinates; the margin's page takes view coordinates.
    const double offset = marginPage_->offset();
    // A line at 500 on a page scrolled by 300 lies at 200 in the view. An offset that is not
    // finite counts as 0.
    return marginPage_->sentence(rect->translated(0, -(std::isfinite(offset) ? offset : 0)));
}

bool ReaderSession::isHighlighted(const QString& sentenceID) const {
    const ReadingPlan::Sentence* sentence = plan_->sentence(sentenceID);
    if (!sentence)
        return false;
    const auto range = wordRange(*plan_, sentence->index);
    if (!range)
        return false;
    for (const WordRange& marked : highlightRanges_) {
        // Both ranges include their last word, so 10 to 14 and 14 to 20 overlap on word 14.
        if (marked.first > range->last || marked.last < range->first)
            continue;
        // Different rows can share one token, so token overlap alone would mark them all. Rows are
        // compared only when both ranges are a single token and both name a row.
        const bool singleRows = marked.first == marked.last && range->first == range->last &&
                                marked.row && range->row;
        if (singleRows && marked.row != range->row)
            continue;
        return true;
    }
    return false;
}

// A highlight that cannot be settled on the current plan gets no mark but stays in highlights_.
// isHighlighted reads this cache alone, so it must be refreshed after the plan or the highlights
// change.
void ReaderSession::refreshHighlightRanges() {
    std::vector<WordRange> ranges;
    for (const Highlight& highlight : highlights_)
        if (highlight.words)
            if (auto settled = highlight.words->settled(*plan_))
                ranges.push_back(std::move(*settled));
    assign(highlightRanges_, std::move(ranges), Field::highlightRanges);
}

} // namespace lumera
