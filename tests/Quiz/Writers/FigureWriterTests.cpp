/*
 * Runs figure replies through FigureWriter and FigureCheck without a real model. Replies are built
 * by encoding MarginFigure values to JSON, and a RecordedProvider plays them back while keeping
 * the requests it was sent. The check tests are tables that pair a figure or its HTML with the
 * first problem reported, or with none. The later tests follow one figure's route: the request is
 * worded, sent, asked again if the reply can't be used, then filtered into kept and dropped
 * figures. The helpers give a figure that passes the checks, so a test changes just what it is
 * about.
 */
#include "Quiz/Writers/FigureWriter.h"

#include "Quiz/LibraryToolSession.h"
#include "Quiz/ModelError.h"
#include "Quiz/QuizLibrary.h"
#include "Quiz/Writers/WriterDocuments.h"
#include "Quiz/Writers/WriterTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using WriterTest::RecordedProvider;

namespace {

// A source that passes the HTML check: the svg counts as something to see although it holds no
// words, and it loads nothing.
const QString drawing = QStringLiteral("<svg viewBox=\"0 0 10 10\"><circle r=\"4\"/></svg>");

// The values go in by position: title, note, caption, source, sentences. The note is left empty on
// purpose, since a figure may do without one. The sentence id s1 has to match an id in the lists
// handed to the writer, otherwise the figure is judged on its fallback sentences instead.
MarginFigure figure(QString title = QStringLiteral("Tide"), QString source = drawing) {
    return {std::move(title), QString(), QStringLiteral("The moon pulls the sea."), std::move(source), {"s1"}};
}

// Encodes with the same JsonCodec that the reply is decoded with, so a field added to MarginFigure
// reaches these replies without a change here.
std::string replyOf(const std::vector<MarginFigure>& figures) {
    Json list = Json::array();
    for (const MarginFigure& f : figures) list.push_back(JsonCodec<MarginFigure>::encode(f));
    return Json{{"figures", list}}.dump();
}

// Serves both as the sentences the selected words stand in and, where a test needs no wider text,
// as the whole section.
const std::vector<FigureWriter::Sentence> selected{{"s1", "The moon pulls the sea."}};

// The connection is only there to build the object. Tests that send pass their own provider to
// figures, so nothing has to exist at this path.
FigureWriter writer() {
    return FigureWriter(ModelConnection::claudeCode({QStringLiteral("/nowhere/claude")}), QStringLiteral("m4"), nullptr);
}

} // namespace

// Each row gives the one problem expected first, so a row that breaks two rules also fixes the
// order in which the rules are tried.
TEST(FigureCheckHtml, FindsTheFirstProblem) {
    struct Case {
        const char* name;
        QString html;
        std::optional<QString> problem;
    };
    // The address names a package and version with no file after it, which is still accepted: the
    // library is recognised by its package name.
    const QString allowedScript = QStringLiteral("<script src=\"https://cdn.jsdelivr.net/npm/d3@7\"></script>");
    // The two length rows sit on either side of the limit. The paragraph tags take 7 characters,
    // so 600000 - 7 letters make exactly 600000, which passes, and one letter more is too long.
    // The host rows show that a host is reported in lower case, that plain http is refused even
    // for the allowed host, and that an address starting with two slashes is judged by its host.
    // On the allowed host the package decides, and a scoped package is reported with its scope.
    const std::vector<Case> cases{
        {"a drawing", drawing, std::nullopt},
        {"a paragraph with words", "<p>Moon</p>", std::nullopt},
        {"exactly the longest", "<p>" + QString(600000 - 7, 'x') + "</p>", std::nullopt},
        {"one character more", "<p>" + QString(600000 - 6, 'x') + "</p>", "too long"},
        {"a whole page", "<HTML><p>x</p></HTML>", "a whole page"},
        {"a doctype", "< !DOCTYPE html><p>x</p>", "a whole page"},
        {"a body tag", "<body>\n<p>x</p>", "a whole page"},
        {"an iframe", "<iframe src=x></iframe><p>x</p>", "reaches outside the figure"},
        {"a link", "<a href=\"#\">x</a>", "reaches outside the figure"},
        {"fetch", "<script>fetch ('x')</script>", "reaches outside the figure"},
        {"the word fetching", "<p>fetching water</p>", std::nullopt},
        {"location assigned", "<script>location = 'x'</script>", "reaches outside the figure"},
        {"location replaced", "<script>window.location.replace('x')</script>", "reaches outside the figure"},
        {"a socket", "<script>new WebSocket('x')</script>", "reaches outside the figure"},
        {"a file address", "<img src=\"file:///etc/passwd\">", "reaches outside the figure"},
        {"storage", "<script>localStorage.x = 1</script>", "reaches outside the figure"},
        {"a cookie", "<script>document.cookie</script>", "reaches outside the figure"},
        {"an allowed library", allowedScript + drawing, std::nullopt},
        {"an allowed host over http", "<script src=\"http://cdn.jsdelivr.net/x.js\"></script>", "loads from cdn.jsdelivr.net"},
        {"another host", "<img src=\"https://Evil.example/x.png\"><p>x</p>", "loads from evil.example"},
        {"a protocol-relative allowed host", "<script src=\"//cdn.jsdelivr.net/npm/mermaid@11/dist/mermaid.min.js\"></script>", std::nullopt},
        {"a host the view does not serve", "<script src=\"https://unpkg.com/d3@7\"></script>", "loads from unpkg.com"},
        {"a library the view does not serve", "<script src=\"https://cdn.jsdelivr.net/npm/three@0.160/build/three.min.js\"></script>", "loads three"},
        {"a scoped library", "<script src=\"https://cdn.jsdelivr.net/npm/@observablehq/plot@0.6\"></script>", "loads @observablehq/plot"},
        {"another path of the host", "<script src=\"https://cdn.jsdelivr.net/gh/a/b@1/x.js\"></script>", "loads gh"},
        {"a protocol-relative stranger", "<div style=\"background:url( //evil.example/a)\">x</div>", "loads from evil.example"},
        {"the SVG namespace", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>", std::nullopt},
        {"an empty div", "<div></div>", "shows nothing"},
        {"a div holding a comment", "<div><!-- nothing --></div>", "shows nothing"},
        {"only a style", "<style>p { color: red; }</style>", "shows nothing"},
        {"a canvas", "<canvas></canvas>", std::nullopt},
    };
    // The row's name is printed on failure, because the line number is the same for every row.
    for (const Case& c : cases)
        EXPECT_EQ(FigureCheck::htmlProblem(c.html), c.problem) << c.name;
}

// Visible text is what decides whether a figure shows anything, so whatever a browser would not
// draw as words must not count.
TEST(FigureCheckHtml, VisibleTextLeavesScriptsStylesAndComments) {
    // The markup inside the script's string must not leak out as an x, and the script opens in
    // capitals but closes in small letters, so tags have to match without regard to case. The
    // blanks around Moon shrink to the single one between the two words.
    EXPECT_EQ(FigureCheck::visibleText(QStringLiteral(
                  "<style>.a{}</style><p> Moon </p><SCRIPT>\nlet a = '<b>x</b>';\n</script><!-- hidden --><b>pulls</b>")),
              QStringLiteral("Moon pulls"));
    // The first host appears twice, once over http in double quotes and once over https in single
    // quotes, yet it is listed once. The last address has no path, so the closing quote has to end
    // the host.
    EXPECT_EQ(FigureCheck::strangers(QStringLiteral(
                  "<img src=\"http://a.example/x\"><img src='https://a.example/y'><img src=\"https://b.example\">")),
              (QStringList{"a.example", "b.example"}));
}

// Covers the rules on a figure's own fields; the last row shows that a problem in the HTML comes
// back through the same call with the same wording.
TEST(FigureCheckFields, EachFieldStaysOnOneLine) {
    struct Case {
        const char* name;
        MarginFigure figure;
        std::optional<QString> problem;
    };
    // Takes a sound figure and applies one change, so each row departs from a passing figure in a
    // single field and the problem reported can only come from that change.
    auto with = [](auto change) {
        MarginFigure made = figure();
        change(made);
        return made;
    };
    // Title and caption must have text, while the note may be empty, as the sound row has it. The
    // caption limit counts characters as a reader sees them: an e with a combining accent takes
    // two UTF-16 units, so 220 of them are 440 units long and still pass. Counting with size()
    // would refuse that row.
    const std::vector<Case> cases{
        {"sound", figure(), std::nullopt},
        {"no sentences", with([](MarginFigure& f) { f.sentences.clear(); }), "draws no sentence it was given"},
        {"empty title", with([](MarginFigure& f) { f.title.clear(); }), "title not one line"},
        {"title across lines", with([](MarginFigure& f) { f.title = "Moon\nsea"; }), "title not one line"},
        {"title of 70", with([](MarginFigure& f) { f.title = QString(70, 't'); }), std::nullopt},
        {"note of 71", with([](MarginFigure& f) { f.note = QString(71, 'n'); }), "note not one line"},
        {"note of 70", with([](MarginFigure& f) { f.note = QString(70, 'n'); }), std::nullopt},
        {"caption of 220", with([](MarginFigure& f) { f.caption = QString(220, 'c'); }), std::nullopt},
        {"caption of 221", with([](MarginFigure& f) { f.caption = QString(221, 'c'); }), "caption not one line"},
        {"caption of 220 characters in more units", with([](MarginFigure& f) { f.caption = QString(QStringLiteral("e\u0301")).repeated(220); }), std::nullopt},
        {"an empty caption", with([](MarginFigure& f) { f.caption.clear(); }), "caption not one line"},
        {"a bad source", with([](MarginFigure& f) { f.source = "<div></div>"; }), "shows nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FigureCheck::problem(c.figure), c.problem) << c.name;
}

// checked gets the reply, the selected sentences and the section around them, and sorts the
// figures into kept ones and lines that say why a figure was dropped.
TEST(FigureWriterCheck, KeepsThreeAndFillsInTheSentences) {
    std::vector<MarginFigure> five;
    // All five are sound, so whatever is left out below is left out for the limit of three and not
    // for a problem.
    for (int i = 0; i < 5; ++i) five.push_back(figure(QStringLiteral("Figure %1").arg(i)));
    // The id differs in case from the section's s2 and is written back as the section spells it.
    // It is not among the selected sentences, so ids are looked up in the section too.
    five[1].sentences = {"S2"};
    // No sentence has this id. The figure is kept all the same and falls back to the selected
    // sentence, s1.
    five[2].sentences = {"s9"};
    const std::vector<FigureWriter::Sentence> section{{"s1", "The moon pulls the sea."}, {"s2", "It bulges."}};
    // The reply is parsed from text and decoded first, so the figures arrive here as they would
    // from a model's answer.
    const FigureWriter::Written written =
        FigureWriter::checked(JsonCodec<FigureWriter::Reply>::decode(Json::parse(replyOf(five))), selected, section);
    ASSERT_EQ(written.figures.size(), 3u);
    // The fourth and fifth figures are cut without an entry here: dropped lists figures with a
    // problem, not those over the limit.
    EXPECT_TRUE(written.dropped.empty());
    EXPECT_EQ(written.figures[1].sentences, std::vector<QString>{"s2"});
    EXPECT_EQ(written.figures[2].sentences, std::vector<QString>{"s1"});

    // The title is 50 letters with blanks at both ends. The message below holds 40 letters and no
    // blanks, so the title is trimmed before it is shortened.
    MarginFigure lost = figure(QStringLiteral("  ") + QString(50, 'T') + QStringLiteral("  "));
    lost.sentences = {"s7"};
    // With no selected sentences and no section, neither s7 nor s1 is known and there is nothing
    // to fall back to, so both figures end up without a sentence.
    const FigureWriter::Written none =
        FigureWriter::checked(FigureWriter::Reply{{lost, figure(QStringLiteral("Bad"), QStringLiteral("<div></div>"))}}, {}, {});
    EXPECT_TRUE(none.figures.empty());
    // The second figure also has an empty div for its source, yet the missing sentence is what
    // gets reported: that rule comes before the HTML check.
    EXPECT_EQ(none.dropped, (std::vector<QString>{"draws no sentence it was given: " + QString(40, 'T'),
                                                  "draws no sentence it was given: Bad"}));
    // The same bad figure, now with s1 among the selected sentences. The sentence rule is met, so
    // the problem in its HTML comes to the surface.
    EXPECT_EQ(FigureWriter::checked(FigureWriter::Reply{{figure(QStringLiteral("Bad"), QStringLiteral("<div></div>"))}},
                                    selected, {})
                  .dropped,
              std::vector<QString>{"shows nothing: Bad"});
}

// A second request is worth its cost only when the reply itself can't be used. There are never
// more than two, and a refusal is passed on after the first.
TEST(FigureWriterSend, AsksOnceMoreOnlyForAnUnreadableOrCutReply) {
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        std::string stopReason;
        std::size_t sends;
        bool fails;
    };
    const std::string good = replyOf({figure()});
    // The malformed reply in the second row is valid JSON whose figure lacks its fields, so
    // failing to decode counts the same as failing to parse. In the last row both replies would
    // decode; the stop reason alone makes them unusable, and after the second one the call throws.
    const std::vector<Case> cases{
        {"good at once", {good}, "end_turn", 1, false},
        {"malformed, then good", {"{\"figures\":[{}]}", good}, "end_turn", 2, false},
        {"malformed twice", {"not json", "not json"}, "end_turn", 2, true},
        {"cut off twice", {good, good}, "max_tokens", 2, true},
    };
    for (const Case& c : cases) {
        // A new provider for each row, so the replies and the recorded requests start afresh.
        RecordedProvider provider(c.replies);
        provider.stopReason = c.stopReason;
        try {
            const auto written = writer().figures(provider, false, QStringLiteral(" the moon "), selected, selected,
                                                  QStringLiteral("Tides"), std::nullopt);
            // Reached only when nothing was thrown. With its counterpart in the catch block, a row
            // fails whichever way the outcome differs from what it expects.
            EXPECT_FALSE(c.fails) << c.name;
            EXPECT_EQ(written.figures.size(), 1u) << c.name;
        } catch (const ModelError&) {
            EXPECT_TRUE(c.fails) << c.name;
        }
        // Stands after the try block so that the number of sends is checked for failing rows as
        // well.
        EXPECT_EQ(provider.requests.size(), c.sends) << c.name;
    }

    // Stands in for a model that declines. It throws before any reply exists, so the error comes
    // from the send itself and not from reading an answer.
    class Refusing : public RecordedProvider {
    public:
        Refusing() : RecordedProvider({}) {}
        void send(const ClaudeClientRequest& request, const ReplyDecoder&, const CancelToken&) override {
            // The override does not call the base class, so it has to record the request itself
            // for the count below to mean anything.
            requests.push_back(request);
            throw ModelError::refused();
        }
    } refusing;
    EXPECT_THROW(writer().figures(refusing, false, QStringLiteral("w"), selected, selected, QStringLiteral("T"), std::nullopt),
                 ModelError);
    // One request and not two: a refusal would not change by asking again.
    EXPECT_EQ(refusing.requests.size(), 1u);
}

// The tools are served at a local address only while figures is running. The test calls that
// address during each send and once more afterwards.
TEST(FigureWriterSend, OffersTheToolsAndLetsThemGo) {
    QuizTest::SmallLibrary library;
    FigureWriter made = writer();
    made.tools = library.session(LibraryToolSession::Scope::library());
    // The first reply is broken so that a second request goes out. That shows whether the tools
    // outlast a retry.
    RecordedProvider provider({"{broken", replyOf({figure()})});
    int served = 0;
    // Runs with each request as it is sent. The comparison binds before the addition, so each
    // status of 200 adds one and any other status adds nothing.
    provider.during = [&](const ClaudeClientRequest& request) {
        served += WriterTest::postToLoopback(request.tools->url, "{}").first == 200;
    };
    made.figures(provider, true, QStringLiteral("w"), selected, selected, QStringLiteral("T"),
                 SectionPlan::Shape::Kind::chain);
    // One for each of the two sends: the address must still answer when the question is repeated.
    EXPECT_EQ(served, 2);
    // The second request, which has to carry the same offer of tools as the first.
    const ClaudeClientRequest& request = provider.requests.at(1);
    EXPECT_EQ(request.tools->maxTurns, 10);
    // The sentence about tools is added to the end of the system text, with a leading blank to
    // part it from what comes before.
    EXPECT_TRUE(request.system.endsWith(QStringLiteral(
        " Tools reach the reader's library: search, read (the passages around one) and list_documents. "
        "Use them when the idea needs more of this text, or of another, than you were given.")));
    // After figures has returned the same address answers 404, so a late caller can no longer
    // reach the library through it.
    EXPECT_EQ(WriterTest::postToLoopback(request.tools->url, "{}").first, 404);
}

// Fixes the wording sent to the model. A change to the prompt has to be made here too, on purpose.
TEST(FigureWriterRequest, WordsThePromptAndTheSystem) {
    const std::vector<FigureWriter::Sentence> section{{"s1", "The moon pulls the sea."}, {"s2", "It bulges."}};
    const ClaudeClientRequest request = writer().request(QStringLiteral("\n moon pulls "), selected, section,
                                                         QStringLiteral("Tides"), SectionPlan::Shape::Kind::steps);
    // The selected words arrive with a line break and blanks around them and are quoted trimmed.
    // The section repeats s1, which was already listed as a selected sentence, so the model sees
    // the text in its full order.
    EXPECT_EQ(request.prompt,
              QStringLiteral("Title: Tides\nForm asked for: steps. Show what the selected words tell in its order, one step each.\n"
                             "Selected words: \"moon pulls\"\nThe sentences they are in:\n[s1] The moon pulls the sea.\n"
                             "The section around them:\n[s1] The moon pulls the sea.\n[s2] It bulges."));
    // When the section holds nothing beyond the selected sentences, the part about what is around
    // them is left out instead of saying the same twice.
    EXPECT_FALSE(writer().request(QStringLiteral("w"), selected, selected, QStringLiteral("T"), std::nullopt)
                     .prompt.contains(QStringLiteral("around them")));
    EXPECT_EQ(request.effort, QStringLiteral("high"));
    EXPECT_EQ(request.maxTokens, 64000);
    EXPECT_EQ(request.timeout.count(), 900.0);
    // request leaves the tools unset; they show up on a request only when figures was told to
    // offer them.
    EXPECT_FALSE(request.tools);
    const QStringList system = FigureWriter::system().split('\n');
    // An assertion and not an expectation, because the lines below are picked by index and would
    // run past the end of a shorter list.
    ASSERT_EQ(system.size(), 10);
    // The libraries named here have to agree with those FigureCheck lets through. Were one offered
    // here and refused there, a figure that followed the instructions would be dropped.
    EXPECT_TRUE(system[4].startsWith(QStringLiteral(
        "Libraries: only these load, each by a script tag from https://cdn.jsdelivr.net/npm/katex@0.16/dist/katex.min.js, "
        "https://cdn.jsdelivr.net/npm/mermaid@11/dist/mermaid.min.js, https://cdn.jsdelivr.net/npm/d3@7/dist/d3.min.js (")));
    EXPECT_FALSE(FigureWriter::system().contains(QStringLiteral("WebGL,")));
    EXPECT_TRUE(system[5].startsWith(QStringLiteral("The box: 420 wide beside the page")));
    EXPECT_TRUE(system[5].contains(QStringLiteral("up to about 1200. Give an <svg>")));
    EXPECT_TRUE(system[6].contains(QStringLiteral("things in var(--gold), var(--teal), var(--plum), var(--moss), var(--rose), each with a -soft")));
    EXPECT_TRUE(system[8].contains(QStringLiteral("(\"Drag to turn\"), or empty.")));
}

// The context starts from the indices of the selected sentences and grows to both sides while
// there is room.
TEST(FigureWriterContext, WidensInsideTheSectionToItsBudget) {
    // One section of 20 sentences of 11 words: everything fits the budget.
    const ReadingPlan small(WriterTest::documentOf({220}), ReadingPlan::Options(), false);
    EXPECT_EQ(FigureWriter::context({5, 6}, small).size(), 20u);
    // With no sentence to start from there is nothing to widen, so the result is empty and not the
    // whole section.
    EXPECT_TRUE(FigureWriter::context({}, small).empty());
    // Starting at index 3 it reaches back to the first sentence, and the result is in reading
    // order. Ids count from one while indices count from zero.
    EXPECT_EQ(FigureWriter::context({3}, small).front().first, QStringLiteral("s1"));

    // A span already past the budget comes back alone.
    const QString huge = QStringLiteral("Word ") + QString(QStringLiteral("word ")).repeated(5999).trimmed() + '.';
    // The paragraph holds three sentences, and the middle one is 6000 words long: one capitalised
    // word and 5999 repeats. The trim puts the full stop right after the last word.
    const ReadingPlan big(QuizTest::document(QStringLiteral("T"),
                                             {QuizTest::paragraph(1, QStringLiteral("Before it. ") + huge + QStringLiteral(" After it."))}),
                          ReadingPlan::Options{600, 150, 9000}, false);
    const auto alone = FigureWriter::context({1}, big);
    ASSERT_EQ(alone.size(), 1u);
    // Index 1 is the long sentence, s2. It is returned whole and not cut to the budget, and its
    // short neighbours stay out.
    EXPECT_EQ(alone[0].first, QStringLiteral("s2"));
}
