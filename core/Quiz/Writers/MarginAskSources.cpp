/*
 * Chooses the passages and context that a question about a document is answered from. place turns
 * a word range into blocks, sections and, for a generated document, a page; gather then follows
 * one of three routes: the page's evidence, section openings for a chat question that matches
 * little, or ranked passages. Passages are told apart by id and capped, with the order of the
 * joined list deciding what survives the cap. The counts in read and the openingsOnly flag record
 * how the selection was made, and checked relies on that flag.
 */
#include "Quiz/Writers/MarginAsk.h"

#include "Library/LibraryStore.h"
#include "Model/Clock.h"
#include "Quiz/Writers/WriterText.h"

#include <QSet>
#include <set>

namespace lumera::MarginAsk {

namespace {

constexpr int wholeDocument = 100000;
constexpr int nearBlocks = 3;

// An error derived from std::exception gives an empty list, so gather goes on with fewer passages
// or none rather than failing the question.
std::vector<PassageHit> read(LibraryStore& store, const QUuid& document, int block, int reach) {
    try {
        return store.passages(document, block, reach);
    } catch (const std::exception&) {
        return {};
    }
}

// The first copy of an id wins, so callers put what matters most in front. Ids 7, 3, 7, 9 with a
// cap of 2 give 7, 3; a cap of 0 gives nothing.
std::vector<PassageHit> firstOfEach(const std::vector<PassageHit>& passages, std::size_t most) {
    std::vector<PassageHit> kept;
    std::set<std::int64_t> seen;
    for (const PassageHit& passage : passages) {
        if (kept.size() >= most) break;
        if (seen.insert(passage.id).second) kept.push_back(passage);
    }
    return kept;
}

} // namespace

// gather sets openingsOnly when some passages were left out. What a text leaves unsaid cannot be
// judged from a part of it, so unsaid is cleared then.
PassageAnswer Sources::checked(PassageAnswer answer) const {
    if (openingsOnly) answer.unsaid.reset();
    return answer;
}

Place place(const std::optional<WordRange>& range, const ReadingPlan& plan,
            const CitationIndex* citations, const PageFreshness* freshness) {
    Place made{plan.document.id, plan.document.title, {}, {}};
    const int tokens = int(plan.tokens.size());
    // Both ends must lie inside the tokens before they are used as indices. A missing or outdated
    // range leaves blocks empty, and gather then finds no near passages.
    if (range && range->first >= 0 && range->first < tokens && range->last >= 0 && range->last < tokens) {
        // The set merges two ends in one block and sorts them: ends in blocks 4 and 7 give 4, 7,
        // and both in 4 give a single 4.
        std::set<int> ends{plan.tokens[std::size_t(range->first)].block,
                           plan.tokens[std::size_t(range->last)].block};
        made.blocks.assign(ends.begin(), ends.end());
    }
    for (const ReadingPlan::Section& section : plan.sections)
        made.sections.push_back({section.title, section.blocks});
    if (plan.document.generated) made.page = pagePlace(range, plan, citations, freshness);
    return made;
}

bool isSpecific(const QString& question, const std::vector<PassageHit>& passages) {
    const QString trimmed = WriterText::trimmed(question);
    // A question equal to a starter, once trimmed, is never specific, whatever words it shares
    // with the passages.
    if (std::find(starters().begin(), starters().end(), trimmed) != starters().end()) return false;
    const std::vector<QString> asked = stems(question);
    const QSet<QString> wanted(asked.begin(), asked.end());
    if (wanted.isEmpty()) return false;
    qsizetype most = 0;
    for (const PassageHit& passage : passages) {
        const std::vector<QString> held = stems(passage.text);
        most = std::max(most, (QSet<QString>(held.begin(), held.end()) & wanted).size());
    }
    // most is the best single passage, not a sum over passages. A question with three distinct
    // stems needs two of them in one passage; a question with one stem needs just that one.
    return most >= 2 || (most == 1 && wanted.size() == 1);
}

std::pair<std::vector<PassageHit>, int> openings(const std::vector<Opening>& sections,
                                                 const std::vector<PassageHit>& all) {
    std::vector<PassageHit> found;
    for (const Opening& opening : sections) {
        // Takes the first match in the order of all, so that order decides which passage opens a
        // section. A section with no passage is skipped.
        const auto first = std::find_if(all.begin(), all.end(), [&](const PassageHit& p) {
            return opening.blocks.contains(p.block);
        });
        if (first == all.end()) continue;
        PassageHit passage = *first;
        // The heading changes on the copy alone; all keeps its own.
        if (opening.title) passage.heading = opening.title;
        found.push_back(std::move(passage));
    }
    std::vector<PassageHit> chosen = spread(found, maxOpenings);
    const int k = int(chosen.size());
    // With k at passageLimit or above there is no room for filler, and the openings go back as
    // spread left them.
    if (k > passageLimit - 1) return {chosen, k};
    std::set<std::int64_t> taken;
    for (const PassageHit& passage : chosen) taken.insert(passage.id);
    std::vector<PassageHit> others;
    for (const PassageHit& passage : all)
        if (!taken.count(passage.id)) others.push_back(passage);
    for (const PassageHit& passage : spread(others, passageLimit - k)) chosen.push_back(passage);
    // Filler was added behind the openings, so the list is put back in block order. Being stable,
    // the sort keeps an opening ahead of filler from the same block. Afterwards k is only a count:
    // the openings need not be the first k entries.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const PassageHit& a, const PassageHit& b) { return a.block < b.block; });
    return {chosen, k};
}

// Near passages come first so that the cap cannot push them out. Near 12, 13 and ranked 13, 40, 12
// join to 12, 13, 40.
std::vector<PassageHit> passages(const std::vector<PassageHit>& near,
                                 const std::vector<PassageHit>& all, const QString& asked) {
    std::vector<PassageHit> joined = near;
    for (PassageHit& passage : ranked(all, asked)) joined.push_back(std::move(passage));
    return firstOfEach(joined, std::size_t(passageLimit));
}

Sources gather(LibraryStore& store, const Request& request, const Place& place, bool isChat) {
    Sources sources;
    sources.read.gist = request.gist;
    sources.read.notes = request.notes;
    sources.read.highlights = request.highlights;
    sources.read.place = request.place;
    if (place.page) {
        const PagePlace& page = *place.page;
        const bool underWords = !isChat && !page.cited.empty();
        sources.limit = isChat ? chatLimit : passageLimit;
        const std::vector<PassageHit> found =
            evidence(underWords ? page.cited : page.all, store, place.document, systemNow());
        if (underWords) {
            sources.passages = firstOfEach(found, std::size_t(passageLimit));
        } else {
            // Ranked passages lead and the whole of found follows, so evidence the ranking left
            // out can still fill free places; repeats fall away by id.
            std::vector<PassageHit> joined = ranked(found, request.search);
            joined.insert(joined.end(), found.begin(), found.end());
            sources.passages = firstOfEach(joined, std::size_t(sources.limit));
            const auto [text, given] = pageContext(page.sections);
            sources.pageContext = text;
            sources.read.pageSections = given;
        }
        sources.read.cited = int(sources.passages.size());
        return sources;
    }
    const std::vector<PassageHit> all = read(store, place.document, 0, wholeDocument);

    if (isChat && !isSpecific(request.search, all)) {
        auto [chosen, k] = openings(place.sections, all);
        // Compared before chosen is moved from on the next line; the counts further down therefore
        // read sources.passages instead.
        sources.openingsOnly = chosen.size() < all.size();
        sources.passages = std::move(chosen);
        sources.limit = chatLimit;
        sources.read.openings = k;
        sources.read.sections = int(place.sections.size());
        // Counts the filler only: 8 chosen with 5 openings gives 3, so openings and passages add
        // up to the list.
        sources.read.passages = int(sources.passages.size()) - k;
        return sources;
    }
    if (isChat) {
        sources.passages = firstOfEach(ranked(all, request.search), std::size_t(passageLimit));
    } else {
        std::vector<PassageHit> near;
        for (std::size_t i = 0; i < place.blocks.size() && i < std::size_t(nearBlocks); ++i)
            for (PassageHit& passage : read(store, place.document, place.blocks[i], 1))
                near.push_back(std::move(passage));
        sources.passages = passages(near, all, request.search);
    }
    sources.limit = passageLimit;
    sources.read.passages = int(sources.passages.size());
    return sources;
}

} // namespace lumera::MarginAsk
