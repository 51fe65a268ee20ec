// What the reader has read before that the open document's sentences repeat. The matching runs
// on the caller's thread; each store step runs on the queue, one at a time.
#include "Library/LibraryStore.h"
#include "Model/RestingOn.h"

#include <algorithm>

namespace lumera {

namespace {

// `hit` points into the hit list of the current match call, so that list must not be changed or
// moved while candidates are in use.
struct Candidate {
    const PassageHit* hit;
    ReadBefore::Best best;
};

// What one call knows of a document read before: its blocks' tokens and reading records.
struct ReadRecords {
    // Indexed by block number; each pair is a token range from lower up to upper.
    std::vector<std::pair<int, int>> blocks;
    std::vector<SectionRead> reads;
};

// Holds what the sentences of one readBefore call share: the documents to leave out and the
// reading records loaded so far. Nothing here is refreshed, so an instance should not outlive its
// call, and the store and open document must outlive it.
class ReadBeforeSearch {
public:
    ReadBeforeSearch(LibraryStore& store, const Document& open) : store_(store), open_(open) {
        excluded_ = open.documentsBehind();
        excluded_.insert(open.id);
    }

    std::optional<ReadBefore> match(const ReadBefore::Sentence& sentence,
                                    const PassageSearch::Query& query) {
        // Hits and term weights are fetched in one queue step, so no other store operation can
        // change the index between them. The matching below then runs off the queue.
        auto [hits, weights] = store_.withDatabase([&](LibraryDatabase& database) {
            auto ranked = database.passagesAndAbsent(query, PassageSearch::Scope::library,
                                                     ReadBefore::hitLimit);
            return std::pair(std::move(ranked.hits), database.termWeights(query).weights);
        });
        // Must come before the loop, which filters by the set this call may extend.
        excludeRestingPages(hits);
        PassageSearch::Matcher matcher(query);
        std::vector<Candidate> candidates;
        for (const PassageHit& hit : hits) {
            if (hit.isNote() || excluded_.contains(hit.documentID)) continue;
            auto best = ReadBefore::best(hit.text, matcher, weights);
            if (best && best->qualifies()) candidates.push_back({&hit, std::move(*best)});
        }
        // A stable sort keeps the database's ranking among equal shares: 0.6, 0.8, 0.6 becomes the
        // second, the first, then the third.
        std::stable_sort(
            candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.best.share > b.best.share; });
        // Reading records are checked last and best share first, because a check may load a whole
        // document. The first candidate whose block was read wins, so a closer but unread passage
        // gives way to the next.
        for (const Candidate& candidate : candidates) {
            if (auto at = readAt(*candidate.hit))
                return ReadBefore{sentence.index,       candidate.hit->documentID,
                                  candidate.hit->title, candidate.hit->block,
                                  candidate.best.quote, *at,
                                  candidate.best.share};
        }
        return std::nullopt;
    }

private:
    // Pages written from the open document are read once, and only when a hit may be one.
    void excludeRestingPages(const std::vector<PassageHit>& hits) {
        if (restingLookedUp_) return;
        const bool mayRest = std::any_of(hits.begin(), hits.end(), [&](const PassageHit& hit) {
            return hit.source.kind == Source::Kind::research && !excluded_.contains(hit.documentID);
        });
        // Returns without setting the flag, so a later sentence with a research hit still triggers
        // the lookup.
        if (!mayRest) return;
        const std::vector<Document> pages =
            store_.withDatabase([](LibraryDatabase& database) { return database.researchPages(); });
        excluded_.unite(restingOn(pages, {open_.id}));
        restingLookedUp_ = true;
    }

    // When the reader read the hit's block; none for a block only skimmed or never reached.
    std::optional<Date> readAt(const PassageHit& hit) {
        auto cached = records_.find(hit.documentID);
        if (cached == records_.end()) {
            std::optional<LibraryEntry> entry = store_.loadEntry(hit.documentID);
            // An absent document is not remembered, so another hit in it asks the store again. It
            // can be gone by now, as the search was an earlier queue step.
            if (!entry) return std::nullopt;
            ReadRecords records{ReadBefore::blockTokens(entry->document), {}};
            records.reads = store_.sectionReads(hit.documentID);
            cached = records_.insert(hit.documentID, std::move(records));
        }
        const ReadRecords& records = *cached;
        // The document is loaded after the search, so the hit's block number is checked against
        // the blocks it has now. With 12 blocks, 0 to 11 pass; -1 and 12 give none.
        if (hit.block < 0 || std::size_t(hit.block) >= records.blocks.size()) return std::nullopt;
        const auto [lower, upper] = records.blocks[std::size_t(hit.block)];
        // A block without tokens, such as 40 to 40, has nothing that could have been read.
        if (upper <= lower) return std::nullopt;
        const auto state = ReadRule::state(TokenRange{lower, upper}, records.reads);
        if (!state || state->state != ReadState::read) return std::nullopt;
        return state->date;
    }

    LibraryStore& store_;
    const Document& open_;
    QSet<QUuid> excluded_;
    bool restingLookedUp_ = false;
    QHash<QUuid, ReadRecords> records_;
};

} // namespace

// Results follow the order of the sentences but may be fewer, as a sentence without a query or a
// match adds nothing. Callers pair them up by the sentence index each result carries, not by
// position.
std::vector<ReadBefore> LibraryStore::readBefore(const std::vector<ReadBefore::Sentence>& sentences,
                                                 const Document& open, const Calendar& calendar) {
    ReadBeforeSearch search(*this, open);
    std::vector<ReadBefore> matches;
    for (const ReadBefore::Sentence& sentence : sentences) {
        const auto query = ReadBefore::query(sentence.text, now_(), calendar);
        if (!query) continue;
        if (auto match = search.match(sentence, *query)) matches.push_back(std::move(*match));
    }
    return matches;
}

} // namespace lumera
