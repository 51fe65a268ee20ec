// Runs one Claude writer on a library document with a recorded reply and prints what its
// checks kept and dropped, as JSON:
//   writer_check answer|edits|notes|plan|summary|figure SUPPORT_FOLDER DOCUMENT_ID REPLY_FILE [SECTION]
// The reply file holds the model's structured reply. SECTION (from 0, default 0) chooses the
// section for edits, notes and figures; answers use the document's passages. A failure of the
// writer prints its sentence on standard error with exit status 1.
#include "Library/LibraryStore.h"
#include "Model/BlockMarkdown.h"
#include "Quiz/ClaudeCodeClient.h"
#include "Quiz/Writers/AnswerWriter.h"
#include "Quiz/Writers/EditWriter.h"
#include "Quiz/Writers/FigureWriter.h"
#include "Quiz/Writers/ReadsWriter.h"
#include "Quiz/Writers/SectionPlanner.h"
#include "Quiz/Writers/SummaryWriter.h"
#include "Platform/WaitingPool.h"

#include <QCoreApplication>
#include <QFile>
#include <iostream>

using namespace lumera;

namespace {

// Answers every request with the recorded reply, read as the program's result would be.
class RecordedReply : public ModelProvider {
public:
    explicit RecordedReply(QByteArray reply) : reply(std::move(reply)) {}
    using ModelProvider::send;
    // The request and the cancel token are ignored, so a writer that sends more than once gets the
    // same reply again. The reply is wrapped as a successful, finished result and handed to
    // ClaudeCodeClient::decode, so the client's own decoding runs here too and its exceptions
    // reach main. The using line above keeps the base class's other send overloads visible, which
    // this override would otherwise hide.
    void send(const ClaudeClientRequest&, const ReplyDecoder& decode, const CancelToken&) override {
        const Json printed = {{"type", "result"},
                              {"is_error", false},
                              {"stop_reason", "end_turn"},
                              {"result", reply.toStdString()}};
        Subprocess::Output output;
        output.standardOutput = QByteArray::fromStdString(printed.dump());
        ClaudeCodeClient::decode(output, decode);
    }
    QByteArray reply;
};

Json texts(const std::vector<QString>& values) {
    Json list = Json::array();
    for (const QString& value : values) list.push_back(value.toStdString());
    return list;
}

// The writers take a connection when they are constructed, while the provider that answers is
// passed separately with each call.
const ModelConnection offline = ModelConnection::apiKey(QString());

// The question is fixed, so what differs between runs is the reply and the document.
Json answer(ModelProvider& provider, const LibraryEntry& entry, LibraryStore& store) {
    const std::vector<PassageHit> passages =
        store.passages(entry.document.id, 0, int(entry.document.blocks.size()));
    const AnswerWriter writer(offline, QStringLiteral("recorded"), nullptr);
    const AnswerWriter::Outcome outcome =
        writer.answer(provider, false, QStringLiteral("What does it say?"), passages);
    // Gives null when the outcome holds any alternative other than PassageAnswer, which is printed
    // as notFound. The pointer refers into outcome, so outcome has to stay alive while checked is
    // used.
    const PassageAnswer* checked = std::get_if<PassageAnswer>(&outcome);
    if (!checked) return {{"notFound", true}};
    Json kept = Json::array();
    for (const PassageAnswer::Sentence& sentence : checked->sentences) {
        Json citations = Json::array();
        for (const PassageAnswer::Citation& citation : sentence.citations)
            citations.push_back({{"number", citation.number}, {"quote", citation.quote.toStdString()}});
        kept.push_back({{"text", sentence.text.toStdString()}, {"citations", citations}});
    }
    Json result = {{"kept", kept}, {"dropped", checked->dropped}};
    // The key is added only when there is a value, so its absence means that the answer named
    // nothing unsaid.
    if (checked->unsaid) result["unsaid"] = checked->unsaid->toStdString();
    return result;
}

Json edits(ModelProvider& provider, const Document& document, const ReadingPlan::Section& section,
           const ReadingPlan& plan) {
    // No first argument is given, so the section alone picks the blocks. The targets and the
    // context come from the same call and are passed on separately to the writer.
    const EditWriter::Blocks blocks = EditWriter::blocks(std::nullopt, &section, plan);
    const EditWriter writer(offline, QStringLiteral("recorded"), nullptr);
    const EditWriter::Written written =
        writer.edits(provider, QStringLiteral("Edit"), blocks.targets, blocks.context, document);
    Json kept = Json::array();
    for (const BlockProposal& proposal : written.proposals) {
        QStringList markdown;
        // A proposal can carry several blocks; they are joined with a blank line, so blocks "A"
        // and "B" print as two paragraphs in one string. A proposal without blocks gives an empty
        // string.
        for (const Block& block : proposal.edit.blocks) markdown << BlockMarkdown::text(block);
        kept.push_back({{"edit", JsonCoding::encode(proposal.edit.action)},
                        {"block", proposal.edit.block.value_or(QString()).toStdString()},
                        {"markdown", markdown.join(QStringLiteral("\n\n")).toStdString()}});
    }
    return {{"kept", kept}, {"why", written.why.toStdString()}, {"dropped", texts(written.dropped)}};
}

Json notes(ModelProvider& provider, const ReadingPlan::Section& section, const ReadingPlan& plan) {
    const ReadsWriter writer(offline, QStringLiteral("recorded"), nullptr);
    const ReadsWriter::Written written = writer.notes(provider, section, plan);
    // Indexed by the numeric value of note.kind, so the order must follow that enum and the value
    // must lie between 0 and 2. A new kind needs its word added here as well.
    static const char* kinds[] = {"key", "check", "not_said"};
    Json kept = Json::array();
    for (const ReadsWriter::Note& note : written.notes)
        kept.push_back({{"kind", kinds[int(note.kind)]},
                        {"sentence", note.sentence.toStdString()},
                        {"quote", note.quote.toStdString()},
                        {"text", note.text.toStdString()}});
    return {{"kept", kept}, {"dropped", texts(written.dropped)}};
}

Json plan(ModelProvider& provider, const Document& document) {
    SectionPlanner planner(offline, QStringLiteral("recorded"), nullptr);
    // Replaces the planner's clock with a constant, so a time taken from it does not differ
    // between runs. It has to be set before outcome is called, and it is why this writer, unlike
    // the others, is not const.
    planner.now = [] { return Date{0}; };
    const SectionPlanner::Outcome outcome = planner.outcome(provider, document);
    // Only the sections of the encoded plan are printed; the three values after it tell what the
    // planner merged or dropped on the way.
    return {{"kept", JsonCoding::encode(outcome.plan)["sections"]},
            {"merged", outcome.merged},
            {"termsDropped", outcome.termsDropped},
            {"shapesDropped", outcome.shapesDropped}};
}

Json summary(ModelProvider& provider, const Document& document) {
    const SummaryWriter writer(offline, QStringLiteral("recorded"), nullptr);
    // Unlike the other writers' results, this one has no dropped entry: the encoded summary is all
    // that is printed.
    return {{"kept", JsonCoding::encode(writer.summary(provider, document))}};
}

Json figure(ModelProvider& provider, const Document& document, const ReadingPlan::Section& section,
            const ReadingPlan& plan) {
    std::vector<FigureWriter::Sentence> sentences;
    // The upper bound is exclusive: a section with lower 4 and upper 7 gives sentences 4, 5 and 6.
    // Each is stored as a pair of id and text.
    for (int s = section.sentences.lower; s < section.sentences.upper; ++s)
        sentences.emplace_back(plan.sentences[std::size_t(s)].id(),
                               plan.text(plan.sentences[std::size_t(s)]));
    // The first sentence's text serves as the words for the figure. The test for empty is needed
    // because calling front on an empty vector is undefined.
    const QString words = sentences.empty() ? QString() : sentences.front().second;
    const FigureWriter writer(offline, QStringLiteral("recorded"), nullptr);
    const FigureWriter::Written written =
        writer.figures(provider, false, words, sentences, sentences, document.title, std::nullopt);
    Json kept = Json::array();
    for (const MarginFigure& made : written.figures) kept.push_back(JsonCodec<MarginFigure>::encode(made));
    return {{"kept", kept}, {"dropped", texts(written.dropped)}};
}

// Shared by the check on the argument count and by the unknown writer name at the end of main, so
// both end with status 2.
int usage() {
    std::cerr << "usage: writer_check answer|edits|notes|plan|summary|figure SUPPORT_FOLDER "
                 "DOCUMENT_ID REPLY_FILE [SECTION]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Its threads end as main returns, before the exit.
    const lumera::WaitingPool::ThreadsEndWithMain threadsEnd;
    QCoreApplication application(argc, argv);
    // Counted after the application is constructed, since QCoreApplication takes argc by reference
    // and may remove arguments it recognizes.
    if (argc < 5 || argc > 6) return usage();
    const std::string writer = argv[1];
    try {
        auto store = LibraryStore::inDirectory(QString::fromLocal8Bit(argv[2]));
        const QUuid id = JsonCoding::decode<QUuid>(Json(argv[3]));
        const std::optional<LibraryEntry> entry = store->loadEntry(id);
        if (!entry) {
            std::cerr << "no document " << argv[3] << "\n";
            return 1;
        }
        QFile replyFile(QString::fromLocal8Bit(argv[4]));
        if (!replyFile.open(QIODevice::ReadOnly)) {
            std::cerr << "cannot read " << argv[4] << "\n";
            return 1;
        }
        RecordedReply provider(replyFile.readAll());
        // A reference into entry, as section further down is one into reading; both owners must
        // live until the writer has returned.
        const Document& document = entry->document;
        // The last argument follows whether the stored document has a section plan, so section
        // numbers given on the command line count the sections of whichever plan results.
        const ReadingPlan reading(document, ReadingPlan::Options(), document.sectionPlan.has_value());
        const int sectionIndex = argc == 6 ? std::atoi(argv[5]) : 0;
        // With three sections, 0 to 2 are accepted. The check runs for every writer, including
        // answer, plan and summary, which do not use the section, so a document whose reading plan
        // has no sections stops here with any of them.
        if (sectionIndex < 0 || sectionIndex >= int(reading.sections.size())) {
            std::cerr << "no section " << sectionIndex << "\n";
            return 1;
        }
        const ReadingPlan::Section& section = reading.sections[std::size_t(sectionIndex)];

        Json result;
        // The name is compared only now, so an unknown writer together with a missing document
        // reports the document and ends with 1, not 2. The reading plan is called reading in this
        // function because a local named plan would hide the function called below.
        if (writer == "answer") result = answer(provider, *entry, *store);
        else if (writer == "edits") result = edits(provider, document, section, reading);
        else if (writer == "notes") result = notes(provider, section, reading);
        else if (writer == "plan") result = plan(provider, document);
        else if (writer == "summary") result = summary(provider, document);
        else if (writer == "figure") result = figure(provider, document, section, reading);
        else return usage();
        std::cout << result.dump(2) << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
