/*
 * Follows a document on its way to a section plan: places where a section may end are listed as
 * numbered candidates, a model picks ends among them, its reply is checked, short parts are merged
 * and quoted sentences are looked up in the text. Some tests take one step alone; others run them
 * together through planner().outcome(), with RecordedProvider giving the reply and keeping the
 * request. The expected numbers rest on one shared set of sizes, and a fixed clock makes the
 * finished plan comparable.
 */
#include "Quiz/Writers/SectionPlanner.h"

#include "Quiz/ModelError.h"
#include "Quiz/Writers/WriterDocuments.h"
#include "Quiz/Writers/WriterTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using WriterTest::documentOf;
using WriterTest::RecordedProvider;

namespace {

// In order: target 600, least 150 and most 900 words a section. Both limits are inclusive, and
// many expected values below are worked out from them.
const ReadingPlan::Options sizes{600, 150, 900};

SectionPlanner::Draft draft(int candidate, int words, QString title = {}) {
    SectionPlanner::Draft made;
    made.candidate = candidate;
    made.words = words;
    made.title = std::move(title);
    return made;
}

std::vector<int> sizesOf(const std::vector<SectionPlanner::Draft>& drafts) {
    std::vector<int> words;
    for (const auto& d : drafts) words.push_back(d.words);
    return words;
}

SectionPlanner::Reply plannerReply(const std::string& json) {
    // The reply's keys are in snake case, so key_ideas has to become keyIdeas before the codec
    // looks for it.
    return JsonCodec<SectionPlanner::Reply>::decode(camelCaseKeys(Json::parse(json)));
}

SectionPlanner planner() {
    SectionPlanner made = SectionPlanner::apiKey(QStringLiteral("k"), QStringLiteral("m1"), nullptr, sizes);
    made.now = [] { return Date{800000000}; };
    return made;
}

// Puts extra between two commas, so it has to hold at least one member and no comma at either end.
// end counts candidates from 1.
std::string section(int end, const std::string& extra = R"("terms":[],"shape":null)") {
    return R"({"end":)" + std::to_string(end) +
           R"(,"title":"T","key_ideas":[],)" + extra + R"(,"genre":"essay"})";
}

} // namespace

TEST(SectionPlanSizes, RoomForSectionsUsesWholeNumbers) {
    struct Case {
        int words;
        QString last;
    };
    // The least is words / 900 rounded up, the most words / 150 rounded down, and neither goes
    // below 1. For 1000 words, 1.11 becomes 2 and 6.67 becomes 6; for 100 words, 0 is raised to 1.
    // When both are 1 a single count is printed.
    const std::vector<Case> cases{
        {2400, "This text has 2400 words: room for 3 to 16 sections."},
        {200, "This text has 200 words: room for 1 section."},
        {300, "This text has 300 words: room for 1 to 2 sections."},
        {1000, "This text has 1000 words: room for 2 to 6 sections."},
        {100, "This text has 100 words: room for 1 section."},
    };
    for (const Case& c : cases) {
        const std::vector<QString> rules = SectionPlanner::sizeRules(c.words, sizes);
        ASSERT_EQ(rules.size(), 4u);
        EXPECT_EQ(rules[3], c.last) << c.words;
    }
    EXPECT_EQ(SectionPlanner::sizeRules(2400, sizes)[0],
              QStringLiteral("Every section has at least 150 and at most 900 words. Aim for about "
                             "600 where the ideas allow."));
    EXPECT_EQ(SectionPlanner::sizeRules(2400, sizes)[2],
              QStringLiteral("A part under 150 words joins the section before or after it."));
}

TEST(SectionPlanMerge, KeepsMostSectionsAndJoinsShortPartsForward) {
    struct Case {
        const char* name;
        std::vector<int> drafts;
        std::optional<std::vector<int>> merged;
    };
    // A result needs 150 to 900 words in each part. In {400, 100, 500} the 100 could join either
    // side and still leave two sections; it goes forward, giving 600. With {100, 850} the only
    // join makes 950, so there is no answer, and a lone 100 has nothing to join.
    const std::vector<Case> cases{
        {"short middle joins the one after", {400, 100, 500}, std::vector<int>{400, 600}},
        {"short end joins the one before", {300, 300, 100}, std::vector<int>{300, 400}},
        {"all short become one", {100, 100, 100}, std::vector<int>{300}},
        {"nothing to merge", {150, 900, 600}, std::vector<int>{150, 900, 600}},
        {"short start joins the next", {100, 300, 300}, std::vector<int>{400, 300}},
        {"no division fits", {100, 850}, std::nullopt},
        {"too little text", {100}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<SectionPlanner::Draft> drafts;
        for (std::size_t i = 0; i < c.drafts.size(); ++i) drafts.push_back(draft(int(i), c.drafts[i]));
        const auto merged = SectionPlanner::merge(drafts, sizes);
        ASSERT_EQ(merged.has_value(), c.merged.has_value()) << c.name;
        if (merged) {
            EXPECT_EQ(sizesOf(*merged), *c.merged) << c.name;
            // A merged draft ends where its last part ended, so the final one has to keep the
            // final candidate, or text at the end would be lost.
            EXPECT_EQ(merged->back().candidate, int(c.drafts.size()) - 1) << c.name;
        }
    }
}

TEST(SectionPlanMerge, JoinedDraftTakesTheLargestDraftsParts) {
    SectionPlanner::Draft small = draft(0, 100, QStringLiteral(""));
    small.ideas = {{QStringLiteral("Heat moves."), std::nullopt}, {QStringLiteral("A"), {}}, {QStringLiteral("B"), {}}};
    small.terms = {{QStringLiteral("Café"), QStringLiteral("q")}};
    small.shape = SectionPlanner::Quoted<SectionPlan::Shape::Kind>{SectionPlan::Shape::Kind::chain, "q"};
    small.genre = Genre::news;
    SectionPlanner::Draft large = draft(1, 500, QStringLiteral("Large"));
    large.ideas = {{QStringLiteral("heat moves."), std::nullopt}, {QStringLiteral("C"), {}}, {QStringLiteral("D"), {}}};
    large.terms = {{QStringLiteral("cafe"), QStringLiteral("q2")}, {QStringLiteral("tide"), QStringLiteral("q3")}};
    large.genre = Genre::essay;

    // The words add up to 600 and the end is that of the last draft. Title, shape and genre come
    // from the largest, even where it has none: the small draft's chain is not carried over.
    const SectionPlanner::Draft joined = SectionPlanner::joined({small, large});
    EXPECT_EQ(joined.candidate, 1);
    EXPECT_EQ(joined.words, 600);
    EXPECT_EQ(joined.title, QStringLiteral("Large"));
    std::vector<QString> ideas;
    for (const auto& idea : joined.ideas) ideas.push_back(idea.text);
    // The largest draft's ideas come first, then the other's until there are four. "Heat moves."
    // repeats one already there in another letter case, A takes the fourth place and B is left
    // out.
    EXPECT_EQ(ideas, (std::vector<QString>{"heat moves.", "C", "D", "A"}));
    // Terms keep the order of the drafts, not of their size, and match without regard to case or
    // accents: Café from the first draft stands, and cafe is taken as the same.
    ASSERT_EQ(joined.terms.size(), 2u);
    EXPECT_EQ(joined.terms[0].value, QStringLiteral("Café"));
    EXPECT_EQ(joined.terms[1].value, QStringLiteral("tide"));
    EXPECT_FALSE(joined.shape);
    EXPECT_EQ(joined.genre, Genre::essay);
}

TEST(SectionPlanReply, FailsWithTheFirstThingWrong) {
    // Blocks of 400, 300 and 700 words: candidates c1 400, c2 700, c3 1400.
    const ReadingPlan plan(documentOf({400, 300, 700}), sizes, false);
    const auto candidates = plan.breakCandidates();
    ASSERT_EQ(candidates.size(), 3u);
    struct Case {
        const char* name;
        std::string reply;
        QString reason;
    };
    // Some replies break more than one rule. c3 followed by c2 is out of order and also stops
    // before the end, and the order is what gets reported. In the last case the second section
    // runs from 400 to 1400, which is 1000 words.
    const std::vector<Case> cases{
        {"no sections", R"({"sections":[]})", "no sections"},
        {"candidate 0", "{\"sections\":[" + section(0) + "]}", "c0 is not a candidate"},
        {"past the last candidate", "{\"sections\":[" + section(4) + "]}", "c4 is not a candidate"},
        {"out of order", "{\"sections\":[" + section(3) + "," + section(2) + "]}",
         "breaks are out of order"},
        {"the same end twice", "{\"sections\":[" + section(1) + "," + section(1) + "," + section(3) + "]}",
         "breaks are out of order"},
        {"stops before the end", "{\"sections\":[" + section(1) + "," + section(2) + "]}",
         "the last section does not end at the end of the text"},
        {"too large", "{\"sections\":[" + section(1) + "," + section(3) + "]}",
         "a section has 1000 words"},
    };
    for (const Case& c : cases) {
        try {
            SectionPlanner::outcome(plannerReply(c.reply), plan, candidates, QStringLiteral("m"), Date{1});
            ADD_FAILURE() << c.name;
        } catch (const SectionPlanError& error) {
            EXPECT_EQ(error, SectionPlanError::invalid(c.reason)) << c.name;
            EXPECT_EQ(QString::fromStdString(error.what()), "Unusable section plan: " + c.reason) << c.name;
        }
    }
}

TEST(SectionPlanReply, ANineHundredAndOneWordDraftIsNeverSplit) {
    const ReadingPlan plan(documentOf({200, 901}), sizes, false);
    const auto candidates = plan.breakCandidates();
    try {
        // size() names the last candidate because the reply counts from 1. The second section is
        // one word over 900, and merging can only make drafts larger, so the reply is refused.
        SectionPlanner::outcome(plannerReply("{\"sections\":[" + section(1) + "," + section(int(candidates.size())) + "]}"),
                                plan, candidates, QStringLiteral("m"), Date{1});
        ADD_FAILURE();
    } catch (const SectionPlanError& error) {
        EXPECT_EQ(error.reason, QStringLiteral("a section has 901 words"));
    }
}

TEST(SectionPlanReply, MergesPlacesAndCountsWhatItDropped) {
    const QString defines = QStringLiteral("Photosynthesis is how green plants make their sugar from light.");
    const QString usesAgain = QStringLiteral("Without photosynthesis the leaves would starve in winter.");
    const QString chlorophyll = QStringLiteral("Chlorophyll is the pigment that catches the light.");
    const Document document = documentOf({300, 100, 300, 300}, {defines, QString(), usesAgain, chlorophyll});
    const ReadingPlan plan(document, sizes, false);
    const auto candidates = plan.breakCandidates();
    ASSERT_EQ(candidates.size(), 4u);
    // Sections of 300, 100, 300 and 300 words come back as 300, 400 and 300. A sentence is named
    // by its opening words, which are looked up in the text, and a key idea may be an object with
    // a sentence or a bare string.
    const std::string json = R"({"sections":[
      {"end":1,"title":" Light into sugar ","key_ideas":[{"idea":"Plants make sugar from light.","sentence":"Photosynthesis is how green plants"},"A bare idea"],
       "terms":[{"term":"Photosynthesis","sentence":"Photosynthesis is how green plants"}],
       "shape":{"kind":"chain","sentence":"no sentence starts like this one"},"genre":"textbook"},
      {"end":2,"title":"","key_ideas":["  "],"terms":[],"shape":{"kind":"none","sentence":""},"genre":"textbook"},
      {"end":3,"title":"Winter","key_ideas":[],"terms":[{"term":"photosynthesis","sentence":"Without photosynthesis the leaves would"}],
       "shape":{"kind":"steps","sentence":"Without photosynthesis the leaves would"},"genre":"unheard of"},
      {"end":4,"title":"Pigment","key_ideas":[],"terms":[{"term":"Chlorophyll","sentence":"Chlorophyll is the pigment that"}],"shape":null,"genre":"textbook"}]})";
    RecordedProvider provider({json});
    const SectionPlanner::Outcome outcome = planner().outcome(provider, document);

    const SectionPlan& made = outcome.plan;
    ASSERT_EQ(made.sections.size(), 3u);
    EXPECT_EQ(outcome.merged, 1);
    EXPECT_EQ(made.model, QStringLiteral("m1"));
    EXPECT_EQ(made.createdAt, Date{800000000});
    const auto& first = made.sections[0];
    EXPECT_EQ(first.title, QStringLiteral("Light into sugar"));
    EXPECT_EQ(first.end, candidates[0].anchor);
    EXPECT_EQ(first.keyIdeas, (std::vector<QString>{"Plants make sugar from light.", "A bare idea"}));
    ASSERT_TRUE(first.ideaSentences);
    // This list runs beside keyIdeas: entry 0 was found as the first sentence of the text, and
    // entry 1 is empty because the bare idea named none.
    EXPECT_EQ(first.ideaSentences->at(0), plan.anchor(plan.sentences[0]));
    EXPECT_FALSE(first.ideaSentences->at(1));
    ASSERT_TRUE(first.terms);
    EXPECT_EQ(first.terms->at(0).term, QStringLiteral("Photosynthesis"));
    EXPECT_FALSE(first.shape);
    // The 100-word part joined the section after it, which keeps its title and shape.
    const auto& second = made.sections[1];
    EXPECT_EQ(second.title, QStringLiteral("Winter"));
    // A genre that is not known becomes other and does not fail the reply.
    EXPECT_EQ(second.genre, Genre::other);
    // Left unset, not an empty list, once its only term is dropped.
    EXPECT_FALSE(second.terms);
    ASSERT_TRUE(second.shape);
    EXPECT_EQ(second.shape->kind, SectionPlan::Shape::Kind::steps);
    EXPECT_FALSE(made.sections[2].terms);
    // Dropped: the repeated term, the last section's term, the unplaced chain.
    EXPECT_EQ(outcome.termsDropped, 2);
    // The second part's shape of kind none is an answer, not a loss, so it is not counted.
    EXPECT_EQ(outcome.shapesDropped, 1);
    // The plan it made is the plan the reading plan now follows.
    Document planned = document;
    planned.sectionPlan = made;
    EXPECT_TRUE(ReadingPlan(planned, sizes, true).isPlanned);

    const ClaudeClientRequest& request = provider.requests.at(0);
    EXPECT_EQ(request.effort, QStringLiteral("medium"));
    EXPECT_EQ(request.maxTokens, 16000);
    EXPECT_EQ(request.timeout.count(), 600.0);
    EXPECT_FALSE(request.retriesTimeouts);
    EXPECT_FALSE(request.tools);
}

TEST(SectionPlanner, RefusesWhatCannotBePlannedBeforeSending) {
    struct Case {
        const char* name;
        Document document;
        std::optional<SectionPlanError> error; // none: planned
    };
    Document written = documentOf({300});
    written.generated = GeneratedPage{};
    // 299 words are refused and 300 planned; 30,001 are refused, while shouldPlan below accepts
    // 30,000. The single paragraph has 1000 words and no place to break inside it, so no section
    // could stay within 900.
    std::vector<Case> cases{
        {"299 words", documentOf({299}), SectionPlanError::tooShort()},
        {"30,001 words", documentOf({15000, 15001}), SectionPlanError::tooLong()},
        {"one unbreakable block", QuizTest::document(QStringLiteral("One"), {QuizTest::paragraph(1, QString(QStringLiteral("word ")).repeated(1000).trimmed())}),
         SectionPlanError::invalid(QStringLiteral("no breaks fit the section sizes"))},
        {"300 words", documentOf({300}), std::nullopt},
    };
    for (const Case& c : cases) {
        // The 300-word document ends at candidate 1, so this reply is a whole plan for the last
        // case. The others have to fail before it is read.
        RecordedProvider provider({"{\"sections\":[" + section(1) + "]}"});
        try {
            planner().outcome(provider, c.document);
            EXPECT_FALSE(c.error) << c.name;
        } catch (const SectionPlanError& error) {
            ASSERT_TRUE(c.error) << c.name << ": " << error.what();
            EXPECT_EQ(error, *c.error) << c.name;
            EXPECT_TRUE(provider.requests.empty()) << c.name;
        }
    }
    EXPECT_TRUE(SectionPlanner::shouldPlan(documentOf({300}), sizes));
    EXPECT_FALSE(SectionPlanner::shouldPlan(documentOf({299}), sizes));
    EXPECT_TRUE(SectionPlanner::shouldPlan(documentOf({15000, 15000}), sizes));
    EXPECT_FALSE(SectionPlanner::shouldPlan(documentOf({15000, 15001}), sizes));
    // Long enough at 300 words, but turned down because generated is set.
    EXPECT_FALSE(SectionPlanner::shouldPlan(written, sizes));
}

TEST(SectionPlanPrompt, ShowsBlocksWithTheirCandidateMarks) {
    Document document = documentOf({200, 200});
    document.source.kind = Source::Kind::paste;
    document.source.app = QStringLiteral("Notes");
    Block heading{QStringLiteral("b9"), Block::Kind::heading(2), {lumera::Run{QStringLiteral("Roots")}}, {}, {}, {}};
    Block code{QStringLiteral("b10"), Block::Kind::code(QStringLiteral("swift")), {lumera::Run{QString(1000, 'x')}}, {}, {}, {}};
    Block image{QStringLiteral("b11"), Block::Kind::image(QStringLiteral("A leaf")), {}, {}, {}, {}};
    Block item{QStringLiteral("b12"), Block::Kind::listItem(1, 3), {lumera::Run{QStringLiteral("Water rises.")}}, {}, {}, {}};
    // The new blocks go between the two 200-word paragraphs, so the count at each mark shows what
    // a block adds: the heading 1 word, the list item 2, the code and the image none.
    document.blocks.edit().insert(document.blocks.edit().begin() + 1, {heading, code, image, item});
    const ReadingPlan plan(document, sizes, false);
    const auto candidates = plan.breakCandidates();
    const QString prompt = SectionPlanner::prompt(plan, candidates);
    const QStringList lines = prompt.split('\n');

    EXPECT_EQ(lines[0], QStringLiteral("Document: Plants"));
    EXPECT_EQ(lines[1], QStringLiteral("Source: paste \u00B7 Notes"));
    EXPECT_EQ(lines[2], QStringLiteral("%1 words \u00B7 %2 candidates \u00B7 sections of 150 to 900 words, target 600")
                            .arg(plan.wordCount()).arg(candidates.size()));
    // The heading carries no mark, so no section can end on it. The code's mark is c2 at 200 + 1 =
    // 201, and the image's c3 stays at 201. The item brings c4 to 203, and the last paragraph c5
    // to 403.
    EXPECT_TRUE(prompt.contains(QStringLiteral("quiet. [c1 \u00B7 200]\n\n## Roots\n\n[swift code]\n") + QString(400, 'x') +
                                QStringLiteral(" [c2 \u00B7 201]\n\n[A leaf] [c3 \u00B7 201]\n\n  3. Water rises. [c4 \u00B7 203]\n")));
    EXPECT_FALSE(prompt.contains(QString(401, 'x')));
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("Candidates, with the words before each: c1 200, c2 201, c3 201, c4 203, c5 403\n")));
    EXPECT_TRUE(SectionPlanner::system().contains(QStringLiteral("[c7 \u00B7 1240]")));
    EXPECT_EQ(SectionPlanner::system().split('\n').size(), 14);
    const Json& section = SectionPlanner::schema()["properties"]["sections"]["items"];
    EXPECT_EQ(section["required"],
              Json::parse(R"(["end","title","key_ideas","terms","shape","genre"])"));
    // none is a kind of its own because the schema requires a shape for each section; replies that
    // give null are read as well.
    EXPECT_EQ(section["properties"]["shape"]["properties"]["kind"]["enum"],
              Json::parse(R"(["table","steps","chain","none"])"));
}
