/*
 * Feeds the writers replies far larger than they ask for and compares what each makes of them. A
 * reply is built as JSON and goes through RecordedProvider, so limits met while decoding count as
 * well as the writer's later checks. Small helpers boil the result down to an Outcome, and
 * outcomeOf turns a thrown error into one too, which lets refusals and shortened lists share one
 * table.
 */
#include "Quiz/ModelError.h"
#include "Quiz/Writers/AnswerWriter.h"
#include "Quiz/Writers/EditWriter.h"
#include "Quiz/Writers/FigureWriter.h"
#include "Quiz/Writers/ReadsWriter.h"
#include "Quiz/Writers/SectionPlanner.h"
#include "Quiz/Writers/SummaryWriter.h"
#include "Quiz/Writers/WriterTestSupport.h"
#include "Quiz/Writers/WriterText.h"

#include <gtest/gtest.h>

using namespace lumera;
using WriterTest::RecordedProvider;

// Its own namespace: in a batch build the other writers' tests name their helpers alike.
namespace replyBounds {
namespace {

// What a writer made of a reply: the reader's sentence when it could not be used, else how
// many things it kept and how many reasons it gave for what it dropped.
struct Outcome {
    // Empty when the writer returned normally; the counts then tell the rest. After a throw both
    // counts stay 0.
    QString failure;
    std::size_t kept = 0;
    std::size_t reasons = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Outcome for a failed comparison to print readable text.
void PrintTo(const Outcome& o, std::ostream* out) {
    *out << "{\"" << o.failure.toStdString() << "\", kept " << o.kept << ", reasons " << o.reasons
         << '}';
}

Outcome failed() {
    return {QStringLiteral("The model call failed")};
}

// Runs a writer on one reply read through the program client's own decoding.
Outcome outcomeOf(const std::function<Outcome()>& run) {
    // The work comes in as a function so that it runs inside the try; an Outcome computed by the
    // caller would throw before getting here.
    try {
        return run();
    } catch (const std::exception& error) {
        return {ModelFailure::message(error)};
    }
}

// For checks that take a reply already decoded: sending the JSON through a provider applies the
// limits of decoding, which a Reply filled in by hand would pass by.
template <class Reply> Reply replied(const Json& reply) {
    RecordedProvider provider({reply.dump()});
    return provider.send<Reply>(ClaudeClientRequest{});
}

Json repeated(const Json& entry, std::size_t count) {
    return Json(std::vector<Json>(count, entry));
}

// 1 << 20 is 1,048,576. The letter takes one byte in JSON, so the text is a megabyte there.
const QString megabyte(1 << 20, u'a');

Outcome answered(const Json& reply) {
    const std::vector<PassageHit> passages{
        WriterTest::hit(1, QStringLiteral("Salt marshes flood twice a day with the tide."))};
    AnswerWriter writer(ModelConnection::apiKey(QStringLiteral("k")), QStringLiteral("m"), nullptr);
    writer.inMargin = true;
    RecordedProvider provider({reply.dump()});
    const auto outcome = writer.answer(provider, false, QStringLiteral("Why?"), passages);
    // std::get throws if the writer gave another kind of outcome, and outcomeOf then reports a
    // failure instead of counts.
    const auto& answer = std::get<PassageAnswer>(outcome);
    return {{}, answer.sentences.size(), std::size_t(answer.dropped)};
}

Json answerOf(Json sentences, std::string unsaid = "") {
    return {
        {"answerable", true}, {"sentences", std::move(sentences)}, {"unsaid", std::move(unsaid)}};
}

Json sentence(const QString& text) {
    // The quote stands word for word in the passage that answered() supplies. Change one and the
    // other has to follow, or the sentence loses its support.
    const Json cite = {{"passage", "p1"}, {"quote", "flood twice a day"}};
    return {{"text", text.toStdString()}, {"cites", Json::array({cite})}};
}

Outcome drawn(const Json& reply) {
    const std::vector<FigureWriter::Sentence> selected{{"s1", "The moon pulls the sea."}};
    const auto written =
        FigureWriter::checked(replied<FigureWriter::Reply>(reply), selected, selected);
    // Counts the sentence ids in the figures, not the figures, so a cut in one figure's list
    // shows: 50,000 mentions of s1 come out as maxReplySentences.
    std::size_t ids = 0;
    for (const MarginFigure& figure : written.figures)
        ids += figure.sentences.size();
    return {{}, ids, written.dropped.size()};
}

Json figure(const std::string& title, const std::string& source, Json sentences) {
    return {{"title", title},
            {"note", ""},
            {"caption", "The moon pulls the sea."},
            {"source", source},
            {"sentences", std::move(sentences)}};
}

// Small and well formed, so a case that uses it is decided by the title or the sentences and not
// by the drawing.
const std::string drawing = "<svg viewBox=\"0 0 10 10\"><circle r=\"4\"/></svg>";

Outcome edited(const Json& reply) {
    const Document document = QuizTest::document(
        QStringLiteral("Steps"), {QuizTest::paragraph(1, QStringLiteral("Rest the dough."))});
    EditWriter writer(ModelConnection::apiKey(QStringLiteral("k")), QStringLiteral("m"), nullptr);
    RecordedProvider provider({reply.dump()});
    const auto written =
        writer.edits(provider, QStringLiteral("shorter"), document.blocks, {}, document);
    return {{}, written.proposals.size(), written.dropped.size()};
}

Json edit(const std::string& block, const std::string& markdown) {
    return {{"block", block}, {"action", "replace"}, {"markdown", markdown}};
}

Outcome noted(const Json& reply) {
    const ReadingPlan plan( // one sentence, "s1"
        QuizTest::document(QStringLiteral("Bridge"),
                           {QuizTest::paragraph(1, QStringLiteral("The bridge closed in May."))}),
        ReadingPlan::Options(), false);
    // The limit of 2 counts notes kept. Notes of no kind are not kept, so each one read gets a
    // reason, up to maxReplyNotes.
    const auto written =
        ReadsWriter::checked(replied<ReadsWriter::Reply>(reply), plan.sentences, {}, 2, plan);
    return {{}, written.notes.size(), written.dropped.size()};
}

Json planSection(const std::string& title, Json terms) {
    // No "shape" is given, and decoding accepts that: the case with 5,000 terms reads its section
    // all the same.
    return {{"end", 1},
            {"title", title},
            {"key_ideas", Json::array({"One idea."})},
            {"terms", std::move(terms)},
            {"genre", "essay"}};
}

// Each reply is far past what its prompt asks for and what its token budget holds: a text the
// writer would keep whole refuses the reply, a list is read only up to the most the writer
// can use, and a text its checks already measure is left to them.
TEST(ReplyBounds, OversizedRepliesAreCutOrRefused) {
    struct Case {
        const char* name;
        // Called only in the loop below. The lambdas hold huge and term by reference, so both have
        // to live until the loop ends.
        std::function<Outcome()> run;
        Outcome expected;
    };
    const std::string huge = megabyte.toStdString();
    const Json term = {{"term", "tide"}, {"sentence", "Tides"}};
    // Entries cut from a list by its limit leave no trace: 5,000 sentences give maxReplySentences
    // kept and 0 reasons. Reasons are for entries that were read and then dropped.
    const std::vector<Case> cases{
        {"an answer of one sentence of a megabyte",
         [&] { return answered(answerOf(Json::array({sentence(megabyte)}))); }, failed()},
        {"an answer of 5,000 sentences",
         [&] {
             return answered(answerOf(repeated(sentence(QStringLiteral("They flood.")), 5'000)));
         },
         {{}, AnswerWriter::maxReplySentences, 0}},
        {"an unsaid line of a megabyte", [&] { return answered(answerOf(Json::array(), huge)); },
         failed()},
        {"5,000 figures with no title",
         [&] {
             return drawn({{"figures", repeated(figure("", drawing, Json::array({"s1"})), 5'000)}});
         },
         {{}, 0, FigureWriter::maxReplyFigures}},
        {"a figure naming its sentence 50,000 times",
         [&] {
             return drawn(
                 {{"figures", Json::array({figure("Tide", drawing, repeated("s1", 50'000))})}});
         },
         {{}, FigureWriter::maxReplySentences, 0}},
        {"a figure of a megabyte",
         [&] {
             // Not refused while decoding: a later check drops the figure, so the outcome is one
             // reason and no failure.
             return drawn({{"figures", Json::array({figure("Tide", std::string(1 << 20, 'x'),
                                                           Json::array({"s1"}))})}});
         },
         {{}, 0, 1}},
        {"an edit of a megabyte of Markdown",
         [&] {
             return edited({{"why", "Shorter."}, {"edits", Json::array({edit("b1", huge)})}});
         },
         failed()},
        {"a why of a megabyte",
         [&] {
             return edited({{"why", huge}, {"edits", Json::array()}});
         },
         failed()},
        {"5,000 edits of blocks it was not given",
         [&] {
             return edited({{"why", "Shorter."}, {"edits", repeated(edit("b9", "Rest."), 5'000)}});
         },
         {{}, 0, EditWriter::maxReplyEdits}},
        {"5,000 notes of no kind",
         [&] {
             const Json note = {
                 {"kind", "odd"}, {"sentence", "s1"}, {"quote", "bridge"}, {"text", "Why May?"}};
             return noted({{"notes", repeated(note, 5'000)}});
         },
         {{}, 0, ReadsWriter::maxReplyNotes}},
        {"a note on a sentence named in a megabyte",
         [&] {
             const Json note = {
                 {"kind", "key"}, {"sentence", huge}, {"quote", "bridge"}, {"text", "Why May?"}};
             return noted({{"notes", Json::array({note})}});
         },
         failed()},
        {"a section titled in a megabyte",
         [&] {
             return outcomeOf([&] {
                 replied<SectionPlanner::Reply>(
                     {{"sections", Json::array({planSection(huge, Json::array())})}});
                 // A reply that was not refused would give this empty Outcome, which differs from
                 // failed().
                 return Outcome{};
             });
         },
         failed()},
        {"a section of 5,000 terms",
         [&] {
             const auto reply = replied<SectionPlanner::Reply>(
                 {{"sections", Json::array({planSection("Tides", repeated(term, 5'000))})}});
             return Outcome{{}, reply.sections.at(0).terms->size(), 0};
         },
         {{}, SectionPlanner::maxReplyTerms, 0}},
        {"a summary of 5,000 takeaways",
         [&] {
             const Json takeaway = {{"text", "Tides come twice."}, {"evidence", "s1"}};
             const auto reply = replied<SummaryWriter::Reply>(
                 {{"gist", "Tides."}, {"takeaways", repeated(takeaway, 5'000)}});
             return Outcome{{}, reply.takeaways.size(), 0};
         },
         {{}, SummaryWriter::maxReplyTakeaways, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcomeOf(c.run), c.expected) << c.name;
}

// The bound sits far above anything a prompt asks for: a text at it is still read.
TEST(ReplyBounds, ATextAtTheBoundIsRead) {
    // The bound includes the full stop: if keptText were 5, "aaaa." would be read and "aaaa.a",
    // one longer, refused.
    const QString longest = QString(WriterText::keptText - 1, u'a') + u'.';
    EXPECT_EQ(outcomeOf([&] { return answered(answerOf(Json::array({sentence(longest)}))); }),
              (Outcome{{}, 1, 0}));
    EXPECT_EQ(
        outcomeOf([&] { return answered(answerOf(Json::array({sentence(longest + u'a')}))); }),
        failed());
}

} // namespace
} // namespace replyBounds
