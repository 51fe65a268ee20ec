// Claude's structured reply to one of the writers (first byte: which, from '0'), read and checked
// against a small document as the writer does it: it gives the writer's result or fails with
// an error, never anything worse.
#include "FuzzCheck.h"
#include "Quiz/ModelProvider.h"
#include "Quiz/Writers/AnswerWriter.h"
#include "Quiz/Writers/EditWriter.h"
#include "Quiz/Writers/FigureWriter.h"
#include "Quiz/Writers/ReadsWriter.h"
#include "Quiz/Writers/SectionPlanner.h"
#include "Quiz/Writers/SummaryWriter.h"

#include <exception>

using namespace lumera;
using namespace lumera::fuzz;

namespace {

// Hands the input to the writer's decoder as the clients do once the reply's text is out.
class GivenReply : public ModelProvider {
public:
    // The text is kept for the object's whole life, so a writer that sends more than once gets the
    // same reply each time.
    explicit GivenReply(QByteArray text) : text(std::move(text)) {}

    using ModelProvider::send;
    // The request and the cancel token are ignored and nothing goes over a network. The decoder
    // runs before send returns, on the caller's thread, so what parsing or decoding throws passes
    // through the writer to the catch in LLVMFuzzerTestOneInput.
    void send(const ClaudeClientRequest&, const ReplyDecoder& decode, const CancelToken&) override {
        // The view carries its length, so a zero byte inside the input does not cut the text
        // short.
        decode(camelCaseKeys(
            JsonCoding::parse(std::string_view(text.constData(), std::size_t(text.size())))));
    }

private:
    QByteArray text;
};

Block paragraph(int number, const QString& text) {
    return Block{
        QStringLiteral("b%1").arg(number), Block::Kind::paragraph(), {Run{text}}, {}, {}, {}};
}

// Four paragraphs of thirty-odd words each, in sections of at least twenty words.
const Document& document() {
    // Built on the first call and shared by every later input, so one input's outcome cannot
    // depend on a document changed by another.
    static const Document made = [] {
        Document document;
        document.id = QUuid::fromString(QStringLiteral("{6f1c2a4e-8d3b-4c5a-9e7f-0a1b2c3d4e5f}"));
        document.title = QStringLiteral("Salt marshes");
        document.source.kind = Source::Kind::paste;
        // The filler has 27 words and the leads 9, 7, 7 and 9, so the paragraphs have 36, 34, 34
        // and 36. Each alone lies between the min and max of small(), while any two together pass
        // the max of 45.
        const QString filler = QStringLiteral(
            " The quiet river runs past old stone walls and green fields. Herons hunt in the"
            " creeks at low water, and the mud holds 40 kinds of worm.");
        const QString leads[] = {QStringLiteral("Salt marshes flood twice a day with the tide."),
                                 QStringLiteral("Cordgrass holds the mud against the tide."),
                                 QStringLiteral("The marsh stores carbon in its peat."),
                                 QStringLiteral("Sea walls cut the marsh off from the sea.")};
        for (int i = 0; i < 4; ++i)
            document.blocks.push_back(paragraph(i + 1, leads[i] + filler));
        return document;
    }();
    return made;
}

ReadingPlan::Options small() {
    ReadingPlan::Options options;
    options.target = 30;
    options.min = 20;
    options.max = 45;
    return options;
}

// document() is complete before the plan is, so it is also destroyed after it.
const ReadingPlan& plan() {
    static const ReadingPlan made(document(), small(), false);
    return made;
}

ModelConnection connection() {
    return ModelConnection::apiKey(QStringLiteral("key"));
}

void answers(GivenReply& given, bool inMargin) {
    AnswerWriter writer(connection(), QStringLiteral("model"), nullptr);
    writer.inMargin = inMargin;
    PassageHit passage;
    passage.id = 7;
    passage.documentID = document().id;
    passage.title = document().title;
    passage.text = document().blocks[0].runs[0].text;
    writer.answer(given, false, QStringLiteral("When does the marsh flood?"), {passage});
}

// The quoted words must stay in step with the first lead in document(), where they stand exactly
// as written here.
void figures(GivenReply& given) {
    const std::vector<FigureWriter::Sentence> sentences = FigureWriter::context({0, 1}, plan());
    FigureWriter(connection(), QStringLiteral("model"), nullptr)
        .figures(given, false, QStringLiteral("flood twice a day"), sentences, sentences,
                 document().title, std::nullopt);
}

void plans(GivenReply& given) {
    SectionPlanner(connection(), QStringLiteral("model"), nullptr, small())
        .outcome(given, document());
}

void summaries(GivenReply& given) {
    SummaryWriter(connection(), QStringLiteral("model"), nullptr).summary(given, document());
}

// front() needs a plan with at least one section, which depends on document() and small(), not on
// the input.
void reads(GivenReply& given) {
    ReadsWriter(connection(), QStringLiteral("model"), nullptr)
        .notes(given, plan().sections.front(), plan());
}

void edits(GivenReply& given) {
    const std::vector<Block>& blocks = document().blocks;
    EditWriter(connection(), QStringLiteral("model"), nullptr)
        .edits(given, QStringLiteral("Say it shorter"), {blocks[1], blocks[2]}, {blocks[0]},
               document());
}

} // namespace

// An empty input has no byte to choose a writer. A single byte is enough, and gives that writer an
// empty reply.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 256 * 1024) return 0;
    GivenReply given(bytes(data + 1, size - 1));
    // Whatever the writers throw at a reply that does not fit is theirs to report.
    try {
        // The cast keeps the remainder from 0 to 6 for bytes below '0' too: '/' gives -1, which
        // becomes 255, and 255 % 7 is 3, so plans runs. '7' wraps round to 0.
        switch (std::uint8_t(data[0] - '0') % 7) {
        case 0:
            answers(given, false);
            break;
        case 1:
            answers(given, true);
            break;
        case 2:
            figures(given);
            break;
        case 3:
            plans(given);
            break;
        case 4:
            summaries(given);
            break;
        case 5:
            reads(given);
            break;
        default:
            edits(given);
            break;
        }
    } catch (const std::exception&) {
    }
    // A refused reply also returns 0, so libFuzzer may still keep the input in its corpus.
    return 0;
}
