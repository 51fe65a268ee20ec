/*
 * Collects what a page written by Claude can give a turn: the sources behind its claims as
 * passages, and its own text as context marked as no evidence. Control runs in two stages. First
 * pagePlace works from the plan and citation index alone and records cited sources and section
 * texts; later evidence turns such records into passages, going to the store where it can, and
 * pageContext trims the sections to a budget. Freshness states travel with each record and end up
 * in passage headings, where the model can see that a text is old.
 */
#include "Quiz/Writers/MarginAsk.h"

#include "Library/LibraryStore.h"
#include "Quiz/Writers/WriterText.h"
#include "Reading/CitationIndex.h"

#include <set>

namespace lumera::MarginAsk {

namespace {

const QString pageOpening = QStringLiteral(
    "Claude's page, which the reader is on. Written by you earlier from the sources: it is not "
    "evidence for itself.");

// States without a remark, current and other among them, give nullopt just as a missing state
// does.
std::optional<QString> note(const std::optional<SourceState>& state) {
    if (!state) return std::nullopt;
    switch (*state) {
    case SourceState::changed:
        return QStringLiteral("Changed since this page was written; this is the old line");
    case SourceState::sourceGone:
        return QStringLiteral("File gone since this page was written; this is the old line");
    case SourceState::fileChanged:
        return QStringLiteral("File changed since this was imported; this is the old text");
    case SourceState::fileGone:
        return QStringLiteral("File gone since this was imported; this is the old text");
    default:
        return std::nullopt;
    }
}

std::vector<PagePlace::Cited> citedOf(const Claim& claim, const ReadingPlan& plan,
                                      const CitationIndex* citations,
                                      const PageFreshness* freshness) {
    // Block 0 stands in when there is no index, no token for the claim or a token outside the
    // plan.
    int block = 0;
    if (citations)
        if (const std::optional<int> token = citations->token(claim, plan))
            if (*token >= 0 && *token < int(plan.tokens.size()))
                block = plan.tokens[std::size_t(*token)].block;
    const std::vector<SourceState>* states = nullptr;
    if (freshness)
        if (auto found = freshness->find(claim.id); found != freshness->end()) states = &found->second;
    std::vector<PagePlace::Cited> cited;
    for (std::size_t i = 0; i < claim.sources.size(); ++i) {
        const SourceRef& source = claim.sources[i];
        if (!source.check.passedKind()) continue;
        std::optional<SourceState> state;
        // States are matched by position in the claim's full source list. If the first source is
        // skipped by its check, the second still takes states[1], so the index must not count only
        // kept sources.
        if (states && i < states->size()) state = (*states)[i];
        cited.push_back({claim.id, block, source, state});
    }
    return cited;
}

} // namespace

PagePlace pagePlace(const std::optional<WordRange>& range, const ReadingPlan& plan,
                    const CitationIndex* citations, const PageFreshness* freshness) {
    PagePlace page;
    const int tokens = int(plan.tokens.size());
    // Both ends are checked before any token is read. A missing or out-of-range selection leaves
    // cited empty, while all and the sections are still filled below.
    if (citations && range && range->first >= 0 && range->first < tokens && range->last >= 0 &&
        range->last < tokens) {
        std::set<QString> seen;
        for (int t = range->first; t <= range->last; ++t) {
            const ReadingPlan::Token& token = plan.tokens[std::size_t(t)];
            std::optional<Claim> claim;
            // Looks for the narrowest claim first: the word's sentence, then the selected table
            // row, then the whole block.
            if (const OptionalIndex sentence = plan.sentenceOf(t)) claim = citations->claimOnSentence(*sentence);
            if (!claim && range->row) claim = citations->claimOnRow(token.block, *range->row);
            if (!claim) claim = citations->claimOnBlock(token.block);
            // Twenty words in one sentence lead to the same claim twenty times; the id set lets
            // its sources in once.
            if (!claim || !seen.insert(claim->id).second) continue;
            for (PagePlace::Cited& cited : citedOf(*claim, plan, citations, freshness))
                page.cited.push_back(std::move(cited));
        }
    }
    if (citations)
        for (const Claim& claim : citations->claims)
            for (PagePlace::Cited& cited : citedOf(claim, plan, citations, freshness))
                page.all.push_back(std::move(cited));
    for (const ReadingPlan::Section& section : plan.sections) {
        QStringList texts;
        for (int b = section.blocks.lower; b < section.blocks.upper; ++b) {
            const QString text = plan.document.blocks[std::size_t(b)].text();
            if (!text.isEmpty()) texts << text;
        }
        page.sections.push_back({section.title, texts.join('\n')});
    }
    return page;
}

std::vector<PassageHit> evidence(const std::vector<PagePlace::Cited>& cited, LibraryStore& store,
                                 const QUuid& page, Date now) {
    std::vector<PassageHit> found;
    std::set<QString> keys;
    // Counts down from -1, so two made passages never share an id and the filter by id at the end
    // cannot drop one for the other.
    std::int64_t nextMade = -1;
    auto made = [&](const PagePlace::Cited& citation, const QString& text, const QString& title,
                    const std::optional<QString>& heading) {
        PassageHit hit;
        hit.id = nextMade--;
        hit.documentID = page;
        hit.title = title;
        hit.block = citation.block;
        hit.heading = heading;
        hit.text = text;
        hit.createdAt = now;
        hit.source.kind = Source::Kind::research;
        hit.claim = citation.claim;
        found.push_back(std::move(hit));
    };
    for (const PagePlace::Cited& citation : cited) {
        const SourceRef& source = citation.source;
        // Two claims that cite the same quote at the same location give one passage, and a made
        // one carries the claim that came first.
        if (!keys.insert(source.location() + '/' + source.quote).second) continue;
        const std::optional<QString> freshness = note(citation.state);
        if (!source.passage) {
            const QStringList lines = source.file ? QStringList(source.file->lines.begin(), source.file->lines.end())
                                                  : QStringList();
            const QString joined = lines.join('\n');
            QString text = joined;
            // If the quote is not matched in the file's lines, it is put in front of them so the
            // passage still contains it. Empty parts are skipped to avoid a stray line break.
            if (!PassageAnswer::quote(source.quote, joined)) {
                QStringList parts;
                if (!source.quote.isEmpty()) parts << source.quote;
                if (!joined.isEmpty()) parts << joined;
                text = parts.join('\n');
            }
            made(citation, text, source.location(), freshness);
            continue;
        }
        std::vector<PassageHit> around;
        if (source.passage->document) {
            try {
                // The citation names its block by id but the store asks for a position, so the
                // entry is loaded to find the index.
                if (const std::optional<LibraryEntry> entry = store.loadEntry(*source.passage->document)) {
                    const auto& blocks = entry->document.blocks;
                    const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) {
                        return b.id == source.passage->block;
                    });
                    if (block != blocks.end())
                        around = store.passages(*source.passage->document, int(block - blocks.begin()), 1);
                }
            } catch (const std::exception&) {
                // A failed read is treated like a missing document or block: the citation's own
                // quote takes the passage's place below.
                around.clear();
            }
        }
        if (around.empty()) {
            made(citation, source.quote, source.passage->title.value_or(source.passage->file), freshness);
            continue;
        }
        for (PassageHit& passage : around) {
            // The remark goes on every passage returned for this citation, after an existing
            // heading or in place of a missing one.
            if (freshness)
                passage.heading = passage.heading ? *passage.heading + QStringLiteral(" \u00B7 ") + *freshness
                                                  : *freshness;
            found.push_back(std::move(passage));
        }
    }
    std::vector<PassageHit> unique;
    std::set<std::int64_t> ids;
    // Citations close together can bring back the same stored passage; the first copy stays, with
    // its heading and its place in the order.
    for (PassageHit& passage : found)
        if (ids.insert(passage.id).second) unique.push_back(std::move(passage));
    return unique;
}

std::pair<std::optional<QString>, int> pageContext(const std::vector<PagePlace::Section>& sections) {
    QStringList lines{pageOpening};
    qsizetype budget = pageBudget;
    int given = 0;
    for (const PagePlace::Section& section : sections) {
        if (budget <= 0) break;
        if (section.text.isEmpty()) continue;
        if (section.heading) lines << QStringLiteral("## ") + *section.heading;
        // Sections of 5000 and 4000 characters leave 3000 for the second, and a third is then not
        // given. Headings are not charged to the budget.
        const QString text = WriterText::leading(section.text, budget);
        lines << text;
        budget -= WriterText::length(text);
        ++given;
    }
    // The opening line is always in the list, so the count, not the list, tells whether the page
    // had any text.
    if (given == 0) return {std::nullopt, 0};
    return {lines.join('\n'), given};
}

} // namespace lumera::MarginAsk
