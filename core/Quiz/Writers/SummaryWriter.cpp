/*
 * Turns a document into a gist and takeaways through one call to a model provider. The summary
 * methods build a ReadingPlan, then send either the full listing from prompt or, for a very long
 * text, the reduced one from digest, along with the instructions from system and the reply format
 * from schema. Both texts put an id before each sentence, and a takeaway's evidence is meant to
 * name one of those ids. The decoders at the end turn the answer into a Reply, which goes to
 * Salience::summary with the plan and, for a digest, the ids that were sent.
 */
#include "Quiz/Writers/SummaryWriter.h"

#include "Quiz/Writers/WriterText.h"

namespace lumera {

namespace {

const QString summaryOpening = QStringLiteral(R"(You prepare a text for its reader. Write:)");
// The gist instruction is split where system inserts a number: this piece and the next two each
// end right before one. Rewording them must keep the numbers in the order question length,
// sentence count, answer length.
const QString gistOpening = QStringLiteral(R"(- gist: open with the question the text answers, the one its reader would bring to it, under )");
const QString gistSentences = QStringLiteral(R"( characters and ending in a question mark. Then answer it: what the text says, in at most )");
const QString gistCharacters = QStringLiteral(R"( sentences and under )");
const QString gistRest = QStringLiteral(R"( characters after the question. Lead the answer with the main point, then what it rests on or leads to: the reason, evidence, condition or consequence that lets the point stand on its own. Include anything the reader has to do. Use fewer sentences when fewer carry it. In the text's own words where you can, with no label or preamble. For example: )");
const QString gistExample = QStringLiteral(R"("Why do continents move? Heat from the mantle drives slow currents that carry the plates.")");
const QString takeawaysLine = QStringLiteral(R"(- takeaways: the 2 to 4 ideas most worth keeping, in the order the text gives them. Each is one sentence under 100 characters, in the text's own words where you can, with evidence: the id of the one sentence it rests on. Prefer conclusions, decisions, causes and changes over background.)");
const QString digestParagraph = QStringLiteral(R"(The text is too long to send whole, so you get a digest: its headings, the opening of sections spread from start to end, and its closing. Write for the whole text, not its first part: the gist says what the whole is about and where it goes. Takeaways rest only on sentences you were given.)");

constexpr std::chrono::duration<double> summaryTimeout{120.0};
constexpr int shortText = 1500;
constexpr int longText = 8000;

// The sentence must come from this same plan, since its block is used as an index into the plan's
// document.
bool isHeadingSentence(const ReadingPlan& plan, const ReadingPlan::Sentence& sentence) {
    return plan.document.blocks[std::size_t(sentence.block)].isHeading();
}

// Counts only word tokens in the half-open range lower to upper, so punctuation does not use up
// the word budget of a digest.
int wordsOf(const ReadingPlan& plan, const ReadingPlan::Sentence& sentence) {
    int words = 0;
    for (int t = sentence.tokens.lower; t < sentence.tokens.upper; ++t)
        if (plan.tokens[std::size_t(t)].isWord()) ++words;
    return words;
}

// Puts the id in brackets before the text, which gives the model something to copy into a
// takeaway's evidence.
QString listed(const ReadingPlan& plan, const ReadingPlan::Sentence& sentence) {
    return '[' + sentence.id() + QStringLiteral("] ") + plan.text(sentence);
}

struct Heading {
    int level = 1;
    QString text;
};

// Collects the headings for a digest in document order, skipping those that are blank once
// squeezed. A list over the limit first loses whole levels, deepest first, and is thinned evenly
// only if that is not enough.
std::vector<Heading> keptHeadings(const Document& document) {
    std::vector<Heading> headings;
    for (const Block& block : document.blocks) {
        if (!block.isHeading()) continue;
        QString text = WriterText::squeezed(block.text());
        if (text.isEmpty()) continue;
        // The cut leaves room for the ellipsis: with a limit of 100, 99 characters are kept and
        // the ellipsis makes 100.
        if (WriterText::length(text) > SummaryWriter::headingCharacters)
            text = WriterText::leading(text, SummaryWriter::headingCharacters - 1) + QChar(0x2026);
        headings.push_back({block.kind.level, text});
    }
    // Each pass removes one whole level. With 10 headings at level 1, 50 at level 2 and 70 at
    // level 3, the 130 exceed 120, so level 3 goes and the remaining 60 end the loop.
    while (int(headings.size()) > SummaryWriter::digestHeadings) {
        const auto [least, deepest] = std::minmax_element(
            headings.begin(), headings.end(),
            [](const Heading& a, const Heading& b) { return a.level < b.level; });
        // When a single level is left, dropping it would empty the list, so the loop stops and
        // spread does the thinning.
        if (least->level == deepest->level) break;
        const int drop = deepest->level;
        std::erase_if(headings, [drop](const Heading& h) { return h.level == drop; });
    }
    return SummaryWriter::spread(headings, SummaryWriter::digestHeadings);
}

} // namespace

SummaryWriter::SummaryWriter(ModelConnection connection, QString model,
                             std::shared_ptr<const HTTPSession> session)
    : connection(std::move(connection)), model(std::move(model)), session(std::move(session)) {}

bool SummaryWriter::shouldWrite(const Document& document) {
    return !document.generated && document.wordCountUpTo(0) > 0;
}

// Creates a provider for this one call and passes it to the overload below. The session pointer is
// dereferenced here, so it must not be null.
Salience SummaryWriter::summary(const Document& document, const CancelToken& cancel) const {
    std::unique_ptr<ModelProvider> provider = connection.provider(*session, backoff);
    return summary(*provider, document, cancel);
}

Salience SummaryWriter::summary(ModelProvider& provider, const Document& document,
                                const CancelToken& cancel) const {
    const ReadingPlan plan(document, ReadingPlan::Options(), document.sectionPlan.has_value());
    // Checked before anything is sent, so a document without sentences costs no request.
    if (plan.sentences.empty()) throw SalienceError::empty();
    const int words = plan.wordCount();
    std::optional<Digest> digested;
    // A text of exactly 30000 words still goes whole; one more word switches to the digest.
    if (words > wholeTextWords) digested = digest(plan);
    const ClaudeClientRequest request{model,
                                      system(gistLength(words), digested.has_value()),
                                      digested ? digested->text : prompt(plan),
                                      schema(),
                                      QStringLiteral("low"),
                                      maxTokens,
                                      summaryTimeout,
                                      true,
                                      std::nullopt};
    const Reply reply = provider.send<Reply>(request, cancel);
    std::vector<Salience::Takeaway> takeaways;
    for (const Reply::Takeaway& takeaway : reply.takeaways)
        takeaways.push_back({takeaway.text, takeaway.evidence});
    // The set of sent ids is passed only for a digest. An empty optional stands for the whole text
    // having been listed.
    return Salience::summary(reply.gist, takeaways, plan, model,
                             digested ? std::optional(digested->sent) : std::nullopt);
}

// Below 1500 words the answer gets 2 sentences and 220 characters, from 1500 to 7999 it gets 2 and
// 260, and from 8000 on it gets 3 and 300. A text of 5000 words thus yields {2, 260}.
SummaryWriter::GistLength SummaryWriter::gistLength(int words) {
    return {words >= longText ? 3 : 2, words < shortText ? 220 : words < longText ? 260 : 300};
}

QStringList SentenceListing::lines(const std::vector<ReadingPlan::Sentence>& sentences,
                                   const ReadingPlan& plan) {
    // Leads are taken from the whole plan, not from the sentences passed in. A selection that
    // starts in the middle of a block is therefore labelled as continued instead of naming a false
    // lead.
    std::set<QString> leads;
    std::set<int> blocksSeen;
    for (const ReadingPlan::Sentence& sentence : plan.sentences)
        if (blocksSeen.insert(sentence.block).second) leads.insert(sentence.id());
    QStringList lines;
    std::optional<int> previous;
    int paragraph = 0;
    for (const ReadingPlan::Sentence& sentence : sentences) {
        // The first sentence also passes this test, because an empty optional differs from any
        // block number. Paragraph numbers count the groups listed here, from 1, and are not block
        // indexes.
        if (sentence.block != previous) {
            ++paragraph;
            lines << QString()
                  << QStringLiteral("Paragraph %1").arg(paragraph) +
                         (leads.count(sentence.id()) ? QStringLiteral(" (lead in ") + sentence.id() + ')'
                                                   : QStringLiteral(" (continued)")) +
                         ':';
        }
        previous = sentence.block;
        lines << listed(plan, sentence);
    }
    return lines;
}

QString SummaryWriter::prompt(const ReadingPlan& plan) {
    return QStringLiteral("Title: ") + plan.document.title +
           QStringLiteral("\nThe text, sentence by sentence:\n") +
           SentenceListing::lines(plan.sentences, plan).join('\n');
}

// Builds the shortened text in the order headings, section openings, closing, and records the id
// of each sentence it lists. Headings appear without ids and are not added to sent, so they are
// not on offer as evidence.
SummaryWriter::Digest SummaryWriter::digest(const ReadingPlan& plan) {
    Digest digest;
    const int sectionCount = int(plan.sections.size());
    QStringList lines{
        QStringLiteral("Title: ") + plan.document.title,
        QStringLiteral("The text runs %1 words in %2 sections. This is a digest of it, not the whole.")
            .arg(plan.wordCount())
            .arg(sectionCount),
    };

    const std::vector<Heading> headings = keptHeadings(plan.document);
    if (!headings.empty()) {
        // Indentation is relative to the shallowest heading kept: if the levels are 2 and 3, they
        // are indented by 0 and 2 spaces. Subtracting the minimum also keeps the repeat count from
        // going negative.
        int base = headings.front().level;
        for (const Heading& heading : headings) base = std::min(base, heading.level);
        lines << QString() << QStringLiteral("Headings:");
        for (const Heading& heading : headings)
            lines << QString(2 * (heading.level - base), ' ') + QStringLiteral("- ") + heading.text;
    }

    // Positions are spread instead of the sections themselves, so that each opening can still
    // state its true place, as in section 7 of 90.
    std::vector<int> indexes;
    for (int i = 0; i < sectionCount; ++i) indexes.push_back(i);
    for (int index : spread(indexes, digestOpenings)) {
        const ReadingPlan::Section& section = plan.sections[std::size_t(index)];
        std::vector<const ReadingPlan::Sentence*> opening;
        int words = 0;
        for (int s = section.sentences.lower; s < section.sentences.upper; ++s) {
            const ReadingPlan::Sentence& sentence = plan.sentences[std::size_t(s)];
            if (isHeadingSentence(plan, sentence)) continue;
            const int more = wordsOf(plan, sentence);
            // The first sentence is taken whatever its length, so one long sentence cannot leave a
            // section blank. After that the budget holds: sentences of 50, 60 and 20 words give
            // the first two, as 110 + 20 exceeds 120.
            if (!opening.empty() && words + more > openingWords) break;
            opening.push_back(&sentence);
            words += more;
        }
        // A section made up of headings alone has nothing to list and gets no entry.
        if (opening.empty()) continue;
        lines << QString()
              << QStringLiteral("Section %1 of %2").arg(index + 1).arg(sectionCount) +
                     (section.title ? QStringLiteral(": ") + *section.title : QString()) + ':';
        for (const ReadingPlan::Sentence* sentence : opening) {
            lines << listed(plan, *sentence);
            digest.sent.insert(sentence->id());
        }
    }

    // The closing is gathered backwards from the end of the text under the same word budget as an
    // opening.
    std::vector<const ReadingPlan::Sentence*> closing;
    int words = 0;
    for (auto it = plan.sentences.rbegin(); it != plan.sentences.rend(); ++it) {
        if (isHeadingSentence(plan, *it)) continue;
        // Reaching a sentence already listed ends the walk, so the closing neither repeats an
        // opening nor jumps across it to earlier text. If the last sentence was in an opening,
        // there is no closing at all.
        if (digest.sent.count(it->id())) break;
        const int more = wordsOf(plan, *it);
        if (!closing.empty() && words + more > openingWords) break;
        // Inserting at the front restores reading order, since the walk goes from last to first.
        closing.insert(closing.begin(), &*it);
        words += more;
    }
    if (!closing.empty()) {
        lines << QString() << QStringLiteral("Closing:");
        for (const ReadingPlan::Sentence* sentence : closing) {
            lines << listed(plan, *sentence);
            digest.sent.insert(sentence->id());
        }
    }
    digest.text = lines.join('\n');
    return digest;
}

// Joins the fixed pieces with the limits. For a short text the gist line asks for a question under
// 80 characters, then at most 2 sentences and under 220 characters. The digest paragraph is added
// only when a digest is sent, because it tells the model that it sees just a part.
QString SummaryWriter::system(const GistLength& length, bool digest) {
    QString text = summaryOpening + '\n' + gistOpening + QString::number(questionCharacters) +
                   gistSentences + QString::number(length.sentences) + gistCharacters +
                   QString::number(length.characters) + gistRest + gistExample + '\n' +
                   takeawaysLine;
    if (digest) text += '\n' + digestParagraph;
    return text;
}

const Json& SummaryWriter::schema() {
    // Built on the first call and shared afterwards; initialization of a local static is
    // thread-safe, which matters when several workers write summaries. The member names must match
    // those the decoders below read.
    static const Json built = [] {
        using namespace WriterText;
        const Json takeaway = closedObject({{"text", stringType()}, {"evidence", stringType()}});
        return closedObject({{"gist", stringType()}, {"takeaways", arrayOf(takeaway)}});
    }();
    return built;
}

// The texts are left whole: the checks cut the gist to its length and keep a takeaway only
// when it is short and rests on a sentence shown.
SummaryWriter::Reply::Takeaway JsonCodec<SummaryWriter::Reply::Takeaway>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a takeaway");
    return {JsonCoding::required<QString>(value, "text"),
            JsonCoding::required<QString>(value, "evidence")};
}

// Both members are required, so a reply without a gist or a takeaways list fails to decode.
// Entries past maxReplyTakeaways are not decoded, so a malformed one there does no harm.
SummaryWriter::Reply JsonCodec<SummaryWriter::Reply>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a reply");
    return {JsonCoding::required<QString>(value, "gist"),
            WriterText::firstEntries<SummaryWriter::Reply::Takeaway>(
                value, "takeaways", SummaryWriter::maxReplyTakeaways)};
}

} // namespace lumera
