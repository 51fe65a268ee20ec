/*
 * Turns a model's decoded reply into a section plan, or throws SectionPlanError when it cannot be
 * used. The reply becomes drafts, merge joins drafts until each run fits the size limits, and
 * place ties ideas, terms and shapes to sentences of the text. Merging must come before placing,
 * because quotes are looked up only inside the final bounds of a section. The finished plan is
 * then tried on a copy of the document, and its breaks must come out the same. Wrong breaks fail
 * the whole reply, while an unplaced term or shape is only dropped and counted. The JSON decoders
 * that produce the reply close the file.
 */
#include "Quiz/Writers/SectionPlanner.h"

#include "Reading/KeyIdeaPlace.h"
#include "Reading/TermUse.h"
#include "Reading/TextFolding.h"
#include "Quiz/Writers/WriterText.h"

#include <algorithm>
#include <set>
#include <span>

namespace lumera {

namespace {

// Applied when a reply is read and again when drafts are joined, so a merged section holds no more
// ideas than a single one.
constexpr int maxIdeas = 4;

// "none" and unknown words both give no kind, so the section goes on without a shape and the reply
// is not refused.
std::optional<SectionPlan::Shape::Kind> shapeKind(const QString& text) {
    using Kind = SectionPlan::Shape::Kind;
    if (text == QLatin1String("table")) return Kind::table;
    if (text == QLatin1String("steps")) return Kind::steps;
    if (text == QLatin1String("chain")) return Kind::chain;
    return std::nullopt;
}

// The key by which terms are compared, within a joined run and across sections. The stored term
// keeps its own spelling.
QString folded(const QString& term) { return TextFolding::folded(WriterText::trimmed(term)); }

bool holdsLetterOrDigit(const QString& text) {
    // Works on whole code points, since a character outside the basic plane is two QChars and
    // neither half would count as a letter.
    const QList<uint> points = text.toUcs4();
    return std::any_of(points.begin(), points.end(),
                       [](uint c) { return TextFolding::isAlphanumeric(char32_t(c)); });
}

// Throws on faults in the breaks but passes over blank ideas and terms. Candidates carry running
// word counts, so a draft's size is a difference: ends at 610 and then 1240 words make a second
// draft of 630.
std::vector<SectionPlanner::Draft> drafts(const SectionPlanner::Reply& reply,
                                          const std::vector<ReadingPlan::BreakCandidate>& candidates) {
    if (reply.sections.empty()) throw SectionPlanError::invalid(QStringLiteral("no sections"));
    std::vector<SectionPlanner::Draft> made;
    int previous = -1;
    int previousWords = 0;
    for (const SectionPlanner::Reply::Section& section : reply.sections) {
        // Candidate numbers start at 1. This check must come before the number is used as an index
        // into candidates.
        if (section.end < 1 || section.end > int(candidates.size()))
            throw SectionPlanError::invalid(QStringLiteral("c%1 is not a candidate").arg(section.end));
        const int candidate = section.end - 1;
        // A repeated break is refused along with a backward one, so no draft is empty of text.
        // Starting previous at -1 lets the first candidate through.
        if (candidate <= previous)
            throw SectionPlanError::invalid(QStringLiteral("breaks are out of order"));
        SectionPlanner::Draft draft;
        draft.candidate = candidate;
        draft.words = candidates[std::size_t(candidate)].words - previousWords;
        draft.title = WriterText::trimmed(section.title);
        draft.genre = section.genre;
        for (const auto& idea : section.keyIdeas) {
            const QString text = WriterText::trimmed(idea.idea);
            // Blank ideas are skipped before the count is tested, so they do not use up one of the
            // four places.
            if (!text.isEmpty() && int(draft.ideas.size()) < maxIdeas)
                draft.ideas.push_back({text, idea.sentence});
        }
        // A missing list of terms is treated as an empty one.
        for (const auto& term : section.terms.value_or(std::vector<SectionPlanner::Reply::Term>{})) {
            const QString text = WriterText::trimmed(term.term);
            if (!text.isEmpty()) draft.terms.push_back({text, term.sentence});
        }
        if (section.shape)
            if (auto kind = shapeKind(section.shape->kind))
                draft.shape = SectionPlanner::Quoted<SectionPlan::Shape::Kind>{*kind, section.shape->sentence};
        made.push_back(std::move(draft));
        previous = candidate;
        previousWords = candidates[std::size_t(candidate)].words;
    }
    return made;
}

// The plan's sentences wholly inside tokens [start, end).
std::span<const ReadingPlan::Sentence> sentencesWithin(const ReadingPlan& plan, int start, int end) {
    // Sentences that cross either edge are left out: for tokens [10, 20) and sentences [8, 12),
    // [12, 18) and [18, 22), only the middle one is returned. This relies on plan.sentences being
    // in text order.
    auto first = std::find_if(plan.sentences.begin(), plan.sentences.end(),
                              [&](const auto& s) { return s.tokens.lower >= start; });
    auto last = std::find_if(first, plan.sentences.end(),
                             [&](const auto& s) { return s.tokens.upper > end; });
    return {first, last};
}

} // namespace

// The candidates must be the list the prompt was written from, because the reply names them by
// position alone.
SectionPlanner::Outcome SectionPlanner::outcome(
    const Reply& reply, const ReadingPlan& plan,
    const std::vector<ReadingPlan::BreakCandidate>& candidates, const QString& model,
    Date createdAt) {
    const ReadingPlan::Options& options = plan.options;
    const std::vector<Draft> proposed = drafts(reply, candidates);
    // Without this the words after the last break would belong to no section. drafts has already
    // thrown on an empty reply, so back() has an element.
    if (proposed.back().candidate != int(candidates.size()) - 1)
        throw SectionPlanError::invalid(
            QStringLiteral("the last section does not end at the end of the text"));
    // Merging only adds words, so a draft over the maximum can never be mended, while one under
    // the minimum still may be.
    for (const Draft& draft : proposed)
        if (draft.words > options.max)
            throw SectionPlanError::invalid(QStringLiteral("a section has %1 words").arg(draft.words));
    const std::optional<std::vector<Draft>> merged = merge(proposed, options);
    if (!merged) {
        // No draft is over the maximum by now, so a failed merge means at least one is under the
        // minimum. The first such draft is named in the message.
        const auto shortOne = std::find_if(proposed.begin(), proposed.end(),
                                           [&](const Draft& d) { return d.words < options.min; });
        throw SectionPlanError::invalid(
            QStringLiteral("a section has %1 words, and no merge keeps every section within %2 to %3")
                .arg(shortOne == proposed.end() ? proposed.front().words : shortOne->words)
                .arg(options.min)
                .arg(options.max));
    }
    // Token positions, the same measure as the upper bounds read back from the rebuilt plan below.
    std::vector<int> ends;
    for (const Draft& draft : *merged) ends.push_back(candidates[std::size_t(draft.candidate)].end);
    if (std::optional<QString> problem = ReadingPlan::problem(ends, candidates, options))
        throw SectionPlanError::invalid(*problem);

    Placed placed = place(*merged, plan, candidates);
    Outcome result;
    result.plan = SectionPlan{std::move(placed.sections), model, createdAt};

    // The proof: the reading plan built with the new plan uses it and ends where it says.
    Document proven = plan.document;
    proven.sectionPlan = result.plan;
    const ReadingPlan check(proven, options, true);
    std::vector<int> built;
    for (const ReadingPlan::Section& section : check.sections) built.push_back(section.tokens.upper);
    // Both tests are needed: one catches a plan that was not used, the other a plan that was used
    // with different ends.
    if (!check.isPlanned || built != ends)
        throw SectionPlanError::invalid(QStringLiteral("the breaks do not resolve"));

    int terms = 0;
    int shapes = 0;
    // Counts from the merged drafts, so terms and shapes that went away in joining are not
    // reported as dropped. The figures cover only what place refused.
    for (const Draft& draft : *merged) {
        terms += int(draft.terms.size());
        shapes += draft.shape ? 1 : 0;
    }
    result.merged = int(proposed.size() - merged->size());
    result.termsDropped = terms - placed.termsKept;
    result.shapesDropped = shapes - placed.shapesKept;
    return result;
}

// Finds the split of the drafts into neighbouring runs, each within min and max words, that has
// the most runs and, among those, the fewest penalties. best[i] holds the best split of the first
// i drafts and is built from shorter ones. Returns nothing when no split fits.
std::optional<std::vector<SectionPlanner::Draft>> SectionPlanner::merge(
    const std::vector<Draft>& drafts, const ReadingPlan::Options& options) {
    const std::size_t n = drafts.size();
    if (n == 0) return std::nullopt;
    struct Best {
        bool reached = false;
        int runs = 0;
        int penalties = 0;
        std::size_t start = 0; // where the last run begins
    };
    std::vector<Best> best(n + 1);
    // The empty split, with no runs, is the seed from which the others grow.
    best[0].reached = true;
    // Running totals make the words of a run one subtraction, before[i] - before[j].
    std::vector<long long> before(n + 1, 0); // words of the first i drafts
    for (std::size_t i = 0; i < n; ++i) before[i + 1] = before[i] + drafts[i].words;

    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            // If the first j drafts have no valid split, no run can follow them.
            if (!best[j].reached) continue;
            const long long words = before[i] - before[j];
            if (words < options.min || words > options.max) continue;
            // A short part should join the section after it; only at the end of the text
            // must it join the one before.
            const bool penalised = i - j >= 2 && drafts[i - 1].words < options.min && i != n;
            const int runs = best[j].runs + 1;
            const int penalties = best[j].penalties + (penalised ? 1 : 0);
            Best& here = best[i];
            // With limits 300 to 1000 and drafts of 500, 200 and 600 words, both 500+200 | 600 and
            // 500 | 200+600 give two runs. The first is penalised for ending on the short draft,
            // so the second wins. On a full tie the smaller j stays, which makes the last run the
            // longer one.
            if (!here.reached || runs > here.runs ||
                (runs == here.runs && penalties < here.penalties))
                here = {true, runs, penalties, j};
        }
    }
    if (!best[n].reached) return std::nullopt;

    std::vector<Draft> merged;
    // Follows the start links back from the end, so the runs come out last first and are reversed
    // afterwards. Each start is below its end, so the walk finishes and no run is empty.
    for (std::size_t end = n; end > 0; end = best[end].start)
        merged.push_back(joined({drafts.begin() + std::ptrdiff_t(best[end].start),
                                 drafts.begin() + std::ptrdiff_t(end)}));
    std::reverse(merged.begin(), merged.end());
    return merged;
}

// Makes one draft of a non-empty run of neighbours. The break is the last draft's, the words are
// summed, and the larger drafts go first for title, ideas, shape and genre.
SectionPlanner::Draft SectionPlanner::joined(const std::vector<Draft>& run) {
    // A lone draft is returned as it is, without the removal of repeated ideas and terms below.
    if (run.size() == 1) return run.front();
    std::vector<const Draft*> bySize;
    for (const Draft& draft : run) bySize.push_back(&draft);
    // The stable sort keeps drafts of equal size in reading order.
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const Draft* a, const Draft* b) { return a->words > b->words; });

    Draft made;
    made.candidate = run.back().candidate;
    for (const Draft& draft : run) made.words += draft.words;
    for (const Draft* draft : bySize)
        if (!draft->title.isEmpty()) {
            made.title = draft->title;
            break;
        }
    std::set<QString> seenIdeas;
    // Three ideas from a 600-word draft and three others from a 200-word one give all three of the
    // first and one of the second. Ideas differing only in case count as one.
    for (const Draft* draft : bySize)
        for (const Draft::Idea& idea : draft->ideas)
            if (seenIdeas.insert(idea.text.toLower()).second && int(made.ideas.size()) < maxIdeas)
                made.ideas.push_back(idea);
    std::set<QString> seenTerms;
    // Terms go in reading order, not by size, so of two matching terms the earlier one stays with
    // its quote. Their number is limited later, in place.
    for (const Draft& draft : run)
        for (const Quoted<QString>& term : draft.terms)
            if (seenTerms.insert(folded(term.value)).second) made.terms.push_back(term);
    // Taken from the largest draft alone: if it has no shape, the joined section has none, even
    // when a smaller draft had one.
    made.shape = bySize.front()->shape;
    made.genre = bySize.front()->genre;
    return made;
}

// Walks the drafts in text order, each section starting at the token where the one before ended.
// Terms already defined are remembered across sections, so the order of the drafts matters.
SectionPlanner::Placed SectionPlanner::place(
    const std::vector<Draft>& drafts, const ReadingPlan& plan,
    const std::vector<ReadingPlan::BreakCandidate>& candidates) {
    Placed placed;
    std::set<QString> defined;
    int start = 0;
    const int tokenCount = int(plan.tokens.size());
    for (const Draft& draft : drafts) {
        const ReadingPlan::BreakCandidate& candidate = candidates[std::size_t(draft.candidate)];
        const int end = candidate.end;
        const std::span<const ReadingPlan::Sentence> within = sentencesWithin(plan, start, end);
        start = end;
        // Looks for a quote only among this section's sentences. The index found counts in
        // plan.sentences, not in the narrowed span.
        auto anchorOf = [&](const QString& quote) -> std::optional<SectionPlan::Anchor> {
            const std::optional<int> found = KeyIdeaPlace::sentenceForQuote(quote, plan, within);
            if (!found) return std::nullopt;
            return plan.anchor(plan.sentences[std::size_t(*found)]);
        };

        SectionPlan::Section section;
        section.end = candidate.anchor;
        section.title = draft.title;
        section.genre = draft.genre;
        // Kept in step with keyIdeas, one entry for each idea, with an empty entry where no
        // sentence was found. It is stored only if at least one entry is filled.
        std::vector<std::optional<SectionPlan::Anchor>> ideaSentences;
        for (const Draft::Idea& idea : draft.ideas) {
            section.keyIdeas.push_back(idea.text);
            ideaSentences.push_back(idea.quote ? anchorOf(*idea.quote) : std::nullopt);
        }
        if (std::any_of(ideaSentences.begin(), ideaSentences.end(),
                        [](const auto& entry) { return entry.has_value(); }))
            section.ideaSentences = std::move(ideaSentences);

        std::vector<SectionPlan::Term> terms;
        for (const Quoted<QString>& term : draft.terms) {
            // Counts the terms kept so far, so a refused term does not take a place from a later
            // one.
            if (int(terms.size()) >= SectionPlan::maxTerms) break;
            const QString key = folded(term.value);
            if (defined.count(key)) continue;
            const std::optional<int> sentence =
                KeyIdeaPlace::sentenceForQuote(term.quote, plan, within);
            if (!sentence || plan.sentences[std::size_t(*sentence)].tokens.isEmpty()) continue;
            if (!holdsLetterOrDigit(WriterText::trimmed(term.value))) continue;
            if (!holds(plan, term.value, *sentence)) continue;
            const std::optional<SectionPlan::Anchor> anchor =
                plan.anchor(plan.sentences[std::size_t(*sentence)]);
            if (!anchor) continue;
            // Searches from the end of this section to the last token, since a term is worth
            // keeping only if the text comes back to it.
            if (!firstUse(plan, term.value, IndexRange{end, tokenCount})) continue;
            terms.push_back({term.value, *anchor});
            // Recorded only once the term has passed every test, so a later section can still
            // define a term refused here.
            defined.insert(key);
        }
        placed.termsKept += int(terms.size());
        if (!terms.empty()) section.terms = std::move(terms);

        // A shape whose sentence cannot be found is left out, and the missing count in shapesKept
        // shows up as a dropped shape.
        if (draft.shape)
            if (std::optional<SectionPlan::Anchor> anchor = anchorOf(draft.shape->quote)) {
                section.shape = SectionPlan::Shape{draft.shape->value, *anchor};
                ++placed.shapesKept;
            }
        placed.sections.push_back(std::move(section));
    }
    return placed;
}

SectionPlanner::Reply::Idea JsonCodec<SectionPlanner::Reply::Idea>::decode(const Json& value) {
    // A bare text is an idea with no sentence.
    if (value.is_string()) return {WriterText::boundedText(value), std::nullopt};
    JsonCoding::requireObject(value, "a key idea");
    return {WriterText::boundedText(value, "idea"),
            WriterText::boundedOptionalText(value, "sentence")};
}

SectionPlanner::Reply::Term JsonCodec<SectionPlanner::Reply::Term>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a term");
    return {WriterText::boundedText(value, "term"), WriterText::boundedText(value, "sentence")};
}

// The kind is left whole: only its three names are read.
SectionPlanner::Reply::Shape JsonCodec<SectionPlanner::Reply::Shape>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a shape");
    return {JsonCoding::required<QString>(value, "kind"),
            WriterText::boundedText(value, "sentence")};
}

SectionPlanner::Reply::Section JsonCodec<SectionPlanner::Reply::Section>::decode(const Json& value) {
    using Reply = SectionPlanner::Reply;
    JsonCoding::requireObject(value, "a section");
    Reply::Section section;
    // Only the type is settled here. The range is checked in drafts, where the candidates are
    // known.
    section.end = JsonCoding::required<int>(value, "end");
    section.title = WriterText::boundedText(value, "title");
    // The reading limit of 16 is wider than the four ideas kept, which leaves drafts room to pass
    // over blank ones.
    section.keyIdeas =
        WriterText::firstEntries<Reply::Idea>(value, "keyIdeas", SectionPlanner::maxReplyIdeas);
    section.terms = WriterText::optionalFirstEntries<Reply::Term>(value, "terms",
                                                                  SectionPlanner::maxReplyTerms);
    section.shape = JsonCoding::optional<Reply::Shape>(value, "shape");
    section.genre = JsonCoding::required<Genre>(value, "genre");
    return section;
}

SectionPlanner::Reply JsonCodec<SectionPlanner::Reply>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a reply");
    // An empty list of sections is refused later, by drafts.
    return {JsonCoding::required<std::vector<SectionPlanner::Reply::Section>>(value, "sections")};
}

} // namespace lumera
