/*
 * Asks a model to divide a document into sections and hands its reply on to be checked. A document
 * is first measured and given a reading plan by size, whose break candidates are then written into
 * the prompt as numbered marks. The request joins that prompt with fixed system instructions and a
 * JSON schema for the answer. The reply refers to breaks by number only, so the prompt and the
 * check of the reply must work from the same candidate list. Documents that are too short, too
 * long or without fitting breaks are refused before anything is sent.
 */
#include "Quiz/Writers/SectionPlanner.h"

#include "Quiz/Writers/WriterText.h"

#include <cmath>

namespace lumera {

namespace {

// The fixed instructions, joined by newlines in system(). Their wording is tied to other code: the
// mark format to mark(), the kinds and genres to schema(), and the copied first words of a
// sentence to the quote lookup in place. Change these together. The size limits are not stated
// here, because they vary and come with the prompt.
const QStringList plannerSystemLines{
    QStringLiteral(R"(You divide a text into sections for a reading app. Beside each section the reader sees its key ideas, what it states, so a section should hold one complete idea, step or part of an argument. Break where an idea finishes, never in the middle of an explanation, a list, an example or a scene.)"),
    QStringLiteral(R"()"),
    QStringLiteral(R"(The text carries candidate breaks: [c7 · 1240] after a block or a sentence is candidate 7, with 1240 words of the text before it, counted from the start of the text.)"),
    QStringLiteral(R"()"),
    QStringLiteral(R"(Rules:)"),
    QStringLiteral(R"(- Break only at candidates. List the sections in reading order; end is the number of the candidate a section ends at (7 for c7).)"),
    QStringLiteral(R"(- Section sizes are rules; idea boundaries are preferences. Every section must have between the minimum and maximum number of words given with the text. Work out each section's size before you answer: the words at its end candidate minus the words at the previous section's end (0 for the first).)"),
    QStringLiteral(R"(- A part too short to be a section on its own (an introduction, a closing note, a short list or step) joins the section before or after it, even when its idea is separate.)"),
    QStringLiteral(R"(- The last section ends at the last candidate, the end of the text.)"),
    QStringLiteral(R"(- title: two to six plain words naming what the section is about.)"),
    QStringLiteral(R"(- key_ideas: two to four, each one thing the section states that a reader must take away. idea: one short declarative sentence, under 16 words, saying what the text says, with its subject and its claim: "Cracks in the steel beams made the bridge unsafe.", not "The bridge's safety" or "Why the bridge closed". Never a topic, a heading, a question or a teaser, and nothing the text does not say. sentence: the first six words of the one sentence of that section that best states it, copied exactly as written, so the reader can be shown where it is said. List them in the order their sentences come.)"),
    QStringLiteral(R"(- terms: the terms this section defines that later sections go on using without defining them again, so a reader who forgot one can be shown where it was defined. At most three, and usually none: only a word or phrase the text introduces here and needs later. term: the word or phrase exactly as its defining sentence writes it. sentence: the first six words of the sentence of this section that defines it, copied exactly. An empty list when there is none.)"),
    QStringLiteral(R"(- shape: what the section as a whole is, when it is one thing that could be drawn. kind: table when it compares several things on the same points, steps when it is a sequence in time or order, chain when it is causes leading one to the next, and none for every other section, which is most of them. sentence: the first six words of the sentence of this section that introduces the comparison, sequence or chain, copied exactly; empty when kind is none.)"),
    QStringLiteral(R"(- genre: news, essay, textbook, narrative, technical, ai_reply (a reply, report or plan written by an AI assistant or agent), or other.)"),
};

// A duration<double> counts in seconds, so a request may take up to ten minutes.
constexpr std::chrono::duration<double> planTimeout{600.0};

// Candidate 7 with 1240 words before it gives "[c7 · 1240]", the form the system text explains to
// the model.
QString mark(int number, const ReadingPlan::BreakCandidate& candidate) {
    return QStringLiteral("[c%1 \u00B7 %2]").arg(number).arg(candidate.words);
}

// Gives the Markdown opening of a text block: a level 2 heading gets "## ", and a list item
// numbered 3 at depth 1 gets two spaces and "3. ". The lower bounds keep at least one # and no
// negative indent.
QString prefix(const Block::Kind& kind) {
    using Case = Block::Kind::Case;
    switch (kind.which) {
    case Case::heading: return QString(std::max(kind.level, 1), '#') + ' ';
    case Case::listItem:
        return QString(2 * std::max(kind.depth, 0), ' ') +
               (kind.ordinal ? QString::number(*kind.ordinal) + '.' : QStringLiteral("-")) + ' ';
    case Case::quote: return QStringLiteral("> ");
    default: return {};
    }
}

// These kinds are written out sentence by sentence, with marks between the sentences. Other blocks
// that have tokens are written as a labelled card.
bool isTextBlock(const Block::Kind& kind) {
    using Case = Block::Kind::Case;
    return kind.is(Case::heading) || kind.is(Case::listItem) || kind.is(Case::paragraph) ||
           kind.is(Case::quote);
}

} // namespace

// The bare reason is kept beside the full sentence, so errors can be compared by kind and reason
// without the leading words.
SectionPlanError SectionPlanError::invalid(const QString& reason) {
    return {Kind::invalid, reason, QStringLiteral("Unusable section plan: ") + reason};
}

SectionPlanError SectionPlanError::tooShort() {
    return {Kind::tooShort, {}, QStringLiteral("Too short to plan sections")};
}

SectionPlanError SectionPlanError::tooLong() {
    return {Kind::tooLong, {}, QStringLiteral("Too long to plan sections")};
}

// Inside the parentheses the names mean the parameters, which hide the members. backoff and now
// are not set here and keep their defaults until a caller changes them.
SectionPlanner::SectionPlanner(ModelConnection connection, QString model,
                               std::shared_ptr<const HTTPSession> session,
                               ReadingPlan::Options options)
    : connection(std::move(connection)), model(std::move(model)), session(std::move(session)),
      options(options) {}

// Answers without throwing whether a plan is worth asking for. Two sections of the minimum size
// are the least that makes a division, so with a minimum of 300 a text needs 600 words. The
// generated flag is looked at here and not in sized.
bool SectionPlanner::shouldPlan(const Document& document, const ReadingPlan::Options& options) {
    if (document.generated) return false;
    const int words = document.wordCountUpTo(maxWords);
    return words >= 2 * options.min && words <= maxWords;
}

std::unique_ptr<ModelProvider> SectionPlanner::client() const {
    // session must not be null when this is called.
    return connection.provider(*session, backoff);
}

SectionPlanner::Outcome SectionPlanner::outcome(const Document& document,
                                                const CancelToken& cancel) const {
    // Nothing is sent for a document that cannot be planned.
    const ReadingPlan plan = sized(document);
    std::unique_ptr<ModelProvider> provider = client();
    return sent(*provider, plan, cancel);
}

// Uses the caller's provider, so connection and session play no part. The model name is still
// written into the request and the finished plan.
SectionPlanner::Outcome SectionPlanner::outcome(ModelProvider& provider, const Document& document,
                                                const CancelToken& cancel) const {
    return sent(provider, sized(document), cancel);
}

// The two word counts are tested before the reading plan is built, so a text of the wrong length
// gets its own error and costs no further work.
ReadingPlan SectionPlanner::sized(const Document& document) const {
    const int words = document.wordCount();
    if (words < 2 * options.min) throw SectionPlanError::tooShort();
    if (words > maxWords) throw SectionPlanError::tooLong();
    ReadingPlan plan(document, options, false);
    // Enough words do not ensure a division: with a maximum of 1000, a stretch of 1500 words
    // between two neighbouring candidates cannot fit in any section.
    if (!ReadingPlan::hasValidEnds(plan.breakCandidates(), options))
        throw SectionPlanError::invalid(QStringLiteral("no breaks fit the section sizes"));
    return plan;
}

SectionPlanner::Outcome SectionPlanner::sent(ModelProvider& provider, const ReadingPlan& plan,
                                             const CancelToken& cancel) const {
    // One list serves both the prompt and the check. Number 7 in the reply means the seventh entry
    // of this very list.
    const std::vector<ReadingPlan::BreakCandidate> candidates = plan.breakCandidates();
    const Reply reply = provider.send<Reply>(request(prompt(plan, candidates)), cancel);
    // The clock is read after the reply has come, so createdAt does not include the wait.
    return outcome(reply, plan, candidates, model, now());
}

// Returns the plan alone and leaves out the counts of merged sections and dropped terms and
// shapes.
SectionPlan SectionPlanner::plan(const Document& document, const CancelToken& cancel) const {
    return outcome(document, cancel).plan;
}

ClaudeClientRequest SectionPlanner::request(const QString& prompt) const {
    // The values are matched to the request by position, so their order matters.
    return {model, system(), prompt, schema(), QStringLiteral("medium"), maxTokens, planTimeout,
            false, std::nullopt};
}

QString SectionPlanner::system() { return plannerSystemLines.join('\n'); }

// Puts the limits into words with figures for this text. The fewest sections is words over max
// rounded up, the most is words over min rounded down: 2500 words with limits 300 to 1000 give
// (2500 + 999) / 1000 = 3 and 2500 / 300 = 8, so "room for 3 to 8 sections".
std::vector<QString> SectionPlanner::sizeRules(int words, const ReadingPlan::Options& options) {
    const int lower = std::max(1, (words + options.max - 1) / std::max(options.max, 1));
    // Raised to lower if it falls below, so the range never runs backwards. The inner bounds of 1
    // keep a zero limit from dividing by zero.
    const int upper = std::max(lower, words / std::max(options.min, 1));
    // Whole-number division on both sides: 200 words read "1 section", never "1 to 1".
    const QString room = lower < upper ? QStringLiteral("%1 to %2").arg(lower).arg(upper)
                                       : QString::number(lower);
    return {
        QStringLiteral("Every section has at least %1 and at most %2 words. Aim for about %3 "
                       "where the ideas allow.")
            .arg(options.min)
            .arg(options.max)
            .arg(options.target),
        QStringLiteral("A section's size is the words before its end candidate minus the words "
                       "before the previous section's end. A section ending at a candidate with "
                       "1240 words before it, after a section ending at one with 610, has 630 "
                       "words."),
        QStringLiteral("A part under %1 words joins the section before or after it.").arg(options.min),
        QStringLiteral("This text has %1 words: room for %2 section%3.")
            .arg(words)
            .arg(room)
            .arg(upper == 1 ? QString() : QStringLiteral("s")),
    };
}

// Table rows become lines with cells parted by " | ", an image gives its alternative text, and
// other blocks their own text. Nothing is shortened here; prompt does the cutting.
QString SectionPlanner::cardBody(const Block& block) {
    using Case = Block::Kind::Case;
    if (block.kind.is(Case::table)) {
        QStringList rows;
        for (const std::vector<QString>& row : block.kind.rows)
            rows << QStringList(row.begin(), row.end()).join(QStringLiteral(" | "));
        return rows.join('\n');
    }
    if (block.kind.is(Case::image)) return block.kind.alt;
    return block.text();
}

// Writes the document's details, the size rules, the blocks with their marks and a closing list of
// candidates. Tokens and sentences are first sorted by block, so that the main loop can take the
// blocks in order.
QString SectionPlanner::prompt(const ReadingPlan& plan,
                               const std::vector<ReadingPlan::BreakCandidate>& candidates) {
    const Document& document = plan.document;
    std::map<int, int> numberAtEnd; // candidate end -> its number from 1
    // If two candidates shared an end, the first would keep its number, as try_emplace does not
    // overwrite.
    for (std::size_t i = 0; i < candidates.size(); ++i)
        numberAtEnd.try_emplace(candidates[i].end, int(i + 1));
    // Gives a space and the mark, or an empty string where no candidate ends, so the result can be
    // appended without a test.
    auto markAt = [&](int end) -> QString {
        auto found = numberAtEnd.find(end);
        if (found == numberAtEnd.end()) return {};
        return ' ' + mark(found->second, candidates[std::size_t(found->second - 1)]);
    };

    // The token range of each block, by index.
    std::vector<IndexRange> tokensOf(document.blocks.size(), IndexRange{});
    // The first token of a block sets both ends and later ones move only the upper: tokens 40 to
    // 52 give [40, 53). This needs the tokens of a block to be next to each other and in order.
    for (const ReadingPlan::Token& token : plan.tokens) {
        IndexRange& range = tokensOf[std::size_t(token.block)];
        const int index = plan.indexOf(token);
        if (range.isEmpty()) range = {index, index + 1};
        else range.upper = index + 1;
    }
    // Holds pointers into plan.sentences, which must not change while they are in use. The plan is
    // const throughout.
    std::vector<std::vector<const ReadingPlan::Sentence*>> sentencesOf(document.blocks.size());
    for (const ReadingPlan::Sentence& sentence : plan.sentences)
        sentencesOf[std::size_t(sentence.block)].push_back(&sentence);

    QString source = QString::fromUtf8(Source::toString(document.source.kind));
    if (document.source.app && !document.source.app->isEmpty())
        source += QStringLiteral(" \u00B7 ") + *document.source.app;
    QStringList lines{
        QStringLiteral("Document: ") + document.title,
        QStringLiteral("Source: ") + source,
        QStringLiteral("%1 words \u00B7 %2 candidates \u00B7 sections of %3 to %4 words, target %5")
            .arg(plan.wordCount())
            .arg(candidates.size())
            .arg(plan.options.min)
            .arg(plan.options.max)
            .arg(plan.options.target),
        QString(),
    };
    for (const QString& rule : sizeRules(plan.wordCount(), plan.options))
        lines << QStringLiteral("- ") + rule;
    lines << QString();

    for (std::size_t b = 0; b < document.blocks.size(); ++b) {
        const Block& block = document.blocks[b];
        const IndexRange range = tokensOf[b];
        // Of the blocks without tokens, only a separator leaves a trace in the prompt; the others
        // are skipped.
        if (range.isEmpty()) {
            if (block.kind.is(Block::Kind::Case::separator)) lines << QStringLiteral("---") << QString();
            continue;
        }
        QString line;
        if (isTextBlock(block.kind)) {
            QStringList parts;
            for (const ReadingPlan::Sentence* sentence : sentencesOf[b]) {
                QString part = plan.text(*sentence);
                // Marks only ends inside the block. In a block [40, 53) with sentences ending at
                // 46 and 53, the mark for 46 goes here and the one for 53 after the whole line
                // below. Without the test the last mark would appear twice.
                if (sentence->tokens.upper < range.upper) part += markAt(sentence->tokens.upper);
                parts << part;
            }
            line = prefix(block.kind) + parts.join(' ');
        } else {
            const QString label = block.cardLabel();
            // Long card content is cut to cardCharacters. A card gets a mark only at its end,
            // since its sentences are not written one by one.
            const QString body = WriterText::leading(cardBody(block), cardCharacters);
            line = '[' + label + ']';
            // A body that only repeats the label is left out.
            if (!body.isEmpty() && body != label) line += '\n' + body;
        }
        lines << line + markAt(range.upper) << QString();
    }

    // Lists each candidate again in short form, such as "c7 1240", so the figures needed to work
    // out section sizes stand together.
    QStringList listed;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        listed << QStringLiteral("c%1 %2").arg(i + 1).arg(candidates[i].words);
    lines << QStringLiteral("Candidates, with the words before each: ") + listed.join(QStringLiteral(", "));
    return lines.join('\n') + '\n';
}

// Built on the first call and shared after that; a function's static is initialised once even if
// several threads arrive together.
const Json& SectionPlanner::schema() {
    static const Json built = [] {
        using namespace WriterText;
        // The lambda is called on the spot, so quoted is the finished object schema for an idea
        // and its sentence, not a function.
        const Json quoted = [](const char* name) {
            return closedObject({{name, stringType()}, {"sentence", stringType()}});
        }("idea");
        const Json term = closedObject({{"term", stringType()}, {"sentence", stringType()}});
        // "none" lets the model answer for a section with no drawable form. shapeKind does not
        // know the word, so such a section ends up without a shape.
        const Json shape = closedObject(
            {{"kind", Json{{"type", "string"}, {"enum", {"table", "steps", "chain", "none"}}}},
             {"sentence", stringType()}});
        // Repeats the genre names given in plannerSystemLines, so a new genre has to be added in
        // both places.
        const Json genre = Json{{"type", "string"},
                                {"enum",
                                 {"news", "essay", "textbook", "narrative", "technical",
                                  "ai_reply", "other"}}};
        const Json section = closedObject({{"end", Json{{"type", "integer"}}},
                                           {"title", stringType()},
                                           {"key_ideas", arrayOf(quoted)},
                                           {"terms", arrayOf(term)},
                                           {"shape", shape},
                                           {"genre", genre}});
        return closedObject({{"sections", arrayOf(section)}});
    }();
    return built;
}

} // namespace lumera
