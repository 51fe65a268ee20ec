/*
 * Builds highlights from words, sentences, takeaways and claims, and hands them to the host, which
 * decides whether to store or remove. The routes narrow down to one: takeaways and claims become
 * sentence indexes, sentences become runs, and runs become word ranges from which a Highlight is
 * made. Nothing made here enters all_ directly; the list changes only through set(). ranges_ is
 * derived from that list and the current plan, so it has to be settled again when either changes.
 */
#include "reader/SessionHighlights.h"

#include <QUuid>
#include <algorithm>
#include <cmath>
#include <set>

namespace lumera {

namespace {

const QString noSentenceForTakeaway = QStringLiteral("No sentence for this takeaway");

} // namespace

SessionHighlights::SessionHighlights(SessionHighlightsHost& host, std::shared_ptr<ReaderClock> clock,
                                     QObject* parent)
    : QObject(parent), host_(host), clock_(std::move(clock)) {}

void SessionHighlights::set(std::vector<Highlight> highlights) {
    if (all_ != highlights) {
        all_ = std::move(highlights);
        emit changed(Field::all);
    }
    // Runs even for an unchanged list, because the same highlights can settle on other words once
    // the plan differs.
    refreshRanges();
}

std::vector<SessionHighlights::SentenceRun> SessionHighlights::sentenceRuns(std::vector<int> sentences) {
    // Sorting and removing duplicates first lets one pass join neighbours: 5, 3, 4, 4, 8 become
    // the runs 3 to 5 and 8 to 8.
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

std::optional<Highlight> SessionHighlights::makeHighlight(const WordRange& words) const {
    const ReadingPlan& plan = host_.plan();
    const std::optional<CitationIndex>& citations = host_.citations();
    const int count = int(plan.tokens.size());
    // Both ends are included, so last must be below the token count, and first may equal last for
    // a single word.
    if (words.first < 0 || words.last >= count || words.first > words.last)
        return std::nullopt;
    // The set is ordered, so its first element is the earliest sentence and the texts below join
    // in reading order.
    std::set<int> touched;
    for (int token = words.first; token <= words.last; ++token)
        if (const OptionalIndex sentence = plan.sentenceOf(token))
            touched.insert(*sentence);

    Highlight made;
    made.id = QUuid::createUuid();
    made.text = words.quote;
    made.words = words;
    std::optional<Claim> claim;
    if (!touched.empty()) {
        QStringList texts;
        for (int sentence : touched)
            texts << plan.text(plan.sentences[std::size_t(sentence)]).trimmed();
        const QString text = texts.join(QLatin1Char(' '));
        // Only a quote matching one entire sentence counts as a sentence highlight; part of a
        // sentence, or words across two, is a selection. Both sides go through comparable(), so
        // they are compared in the same form.
        const bool whole = touched.size() == 1 &&
                           Highlight::comparable(text) == Highlight::comparable(words.quote);
        const auto& first = plan.sentences[std::size_t(*touched.begin())];
        made.kind = whole ? Highlight::Kind::sentence : Highlight::Kind::selection;
        made.sentence = text;
        made.sentenceID = first.id();
        made.block = first.block;
        // A selection across several sentences takes its claim, and so its sources, from the first
        // one only.
        if (citations)
            claim = citations->claimOnSentence(first.index);
    } else {
        // None of the words belongs to a sentence, so the quote itself stands in for the sentence
        // text and the block comes from the first word.
        const int block = plan.tokens[std::size_t(words.first)].block;
        made.kind = Highlight::Kind::selection;
        made.sentence = words.quote;
        made.block = block;
        if (citations) {
            // The claim on the exact row is preferred; the block's claim is used when there is no
            // row or the row has none.
            if (words.row)
                claim = citations->claimOnRow(block, *words.row);
            if (!claim)
                claim = citations->claimOnBlock(block);
        }
    }
    if (claim) {
        made.claimID = claim->id;
        made.sources = claim->sources;
    }
    const Document& document = host_.document();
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

std::optional<Highlight> SessionHighlights::makeHighlight(SentenceRun run) const {
    const ReadingPlan& plan = host_.plan();
    const int count = int(plan.sentences.size());
    if (run.first < 0 || run.last >= count || run.first > run.last)
        return std::nullopt;
    const auto& first = plan.sentences[std::size_t(run.first)].tokens;
    const auto& last = plan.sentences[std::size_t(run.last)].tokens;
    // An empty sentence has no last token, so upper - 1 would not name a word of it.
    if (first.isEmpty() || last.isEmpty())
        return std::nullopt;
    // Token ranges leave out their upper end while word ranges include it: a run over tokens 10 up
    // to 15 asks for words 10 to 14.
    return makeHighlight(wordRange(plan, first.lower, last.upper - 1));
}

void SessionHighlights::highlight(const WordRange& words) {
    const auto made = makeHighlight(words);
    if (made)
        host_.toggleHighlights({*made});
}

void SessionHighlights::highlightSentences(const std::vector<int>& sentences) {
    std::vector<int> inside;
    // Indexes outside the plan are dropped before grouping; otherwise one bad index joined to a
    // run would make makeHighlight() refuse the whole run.
    for (int sentence : sentences)
        if (sentence >= 0 && sentence < int(host_.plan().sentences.size()))
            inside.push_back(sentence);
    std::vector<Highlight> made;
    for (const SentenceRun& run : sentenceRuns(std::move(inside)))
        if (auto highlight = makeHighlight(run))
            made.push_back(std::move(*highlight));
    // All runs go over in one call: sentences 3, 4 and 7 arrive as two highlights together.
    if (!made.empty())
        host_.toggleHighlights(made);
}

void SessionHighlights::highlightTakeaway(int index) {
    const auto takeaways = host_.currentTakeaways();
    if (index >= 0 && index < int(takeaways.size())) {
        if (const ReadingPlan::Sentence* sentence =
                host_.plan().sentence(takeaways[std::size_t(index)].evidence)) {
            highlightSentences({sentence->index});
            return;
        }
    }
    // Reached both for an index outside the list and for evidence that names no sentence of the
    // plan.
    host_.captureNothing(noSentenceForTakeaway);
}

void SessionHighlights::highlightClaim(const Claim& claim) {
    const std::optional<CitationIndex>& citations = host_.citations();
    if (!citations)
        return;
    const ReadingPlan& plan = host_.plan();
    const auto token = citations->token(claim, plan);
    if (!token || *token < 0 || *token >= int(plan.tokens.size()))
        return;
    // A claim whose token lies outside every sentence is passed over silently.
    if (const OptionalIndex sentence = plan.sentenceOf(*token))
        highlightSentences({*sentence});
}

// True means the screen had an answer to the request, not that a highlight was made: a takeaway
// without a sentence and a page without a claim in the pane also return true.
bool SessionHighlights::highlightHere() {
    switch (host_.phase()) {
    case ReadingPhase::takeaways:
        // With no takeaway selected, the first one is used.
        highlightTakeaway(host_.selectedTakeaway().value_or(0));
        return true;
    case ReadingPhase::finished:
        return false;
    case ReadingPhase::reading:
    case ReadingPhase::card:
        break;
    }
    const ReadingPlan& plan = host_.plan();
    if (host_.onSpeedScreen()) {
        const int position = host_.position();
        if (position < 0 || position >= int(plan.tokens.size()))
            return false;
        const OptionalIndex holding = plan.sentenceOf(position);
        if (!holding)
            return false;
        const auto& blocks = plan.document.blocks;
        // Headings are skipped in favour of the next sentence: at heading sentence 12 followed by
        // body sentence 13, 13 is highlighted. With only headings left, nothing is.
        for (int index = *holding; index < int(plan.sentences.size()); ++index) {
            const int block = plan.sentences[std::size_t(index)].block;
            const bool heading = block >= 0 && block < int(blocks.size()) &&
                                 blocks[std::size_t(block)].kind.is(Block::Kind::Case::heading);
            if (!heading) {
                highlightSentences({index});
                return true;
            }
        }
        return false;
    }
    if (!host_.onPage())
        return false;
    // The hook may be unset, and calling an empty std::function throws, so it is tested first.
    if (const auto words = pageWords_.selection ? pageWords_.selection() : std::nullopt) {
        highlight(*words);
        return true;
    }
    if (const auto claim = host_.claimInPane())
        highlightClaim(*claim);
    return true;
}

bool SessionHighlights::copySelection() {
    return host_.onPage() && pageWords_.copy && pageWords_.copy();
}

bool SessionHighlights::isHighlighted(const QString& sentenceID) const {
    const ReadingPlan& plan = host_.plan();
    const ReadingPlan::Sentence* sentence = plan.sentence(sentenceID);
    if (!sentence)
        return false;
    const auto range = wordRange(plan, sentence->index);
    if (!range)
        return false;
    for (const WordRange& marked : ranges_) {
        // Both ranges include their ends, so 4 to 6 and 7 to 9 do not touch, while 4 to 7 and 7 to
        // 9 do.
        if (marked.first > range->last || marked.last < range->first)
            continue;
        // Rows of a table can share one token, so overlap alone is not enough: when both ranges
        // are that single token and both name a row, the rows must match. If either names none,
        // the overlap counts.
        const bool singleRows = marked.first == marked.last && range->first == range->last &&
                                marked.row && range->row;
        if (singleRows && marked.row != range->row)
            continue;
        return true;
    }
    return false;
}

void SessionHighlights::refreshRanges() {
    std::vector<WordRange> ranges;
    // Highlights without words, or whose words no longer settle, add no range, so positions in
    // ranges_ do not line up with those in all_.
    for (const Highlight& highlight : all_)
        if (highlight.words)
            if (auto settled = highlight.words->settled(host_.plan()))
                ranges.push_back(std::move(*settled));
    if (ranges_ == ranges)
        return;
    ranges_ = std::move(ranges);
    emit changed(Field::ranges);
}

} // namespace lumera
