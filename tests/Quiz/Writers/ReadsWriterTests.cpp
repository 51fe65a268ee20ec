/*
 * Pins how notes on a section of a text are asked for, checked and placed. Most tests call one
 * rule directly with hand-made input. Those that go through notes() give it a RecordedProvider,
 * which plays back a canned JSON reply and keeps the request, so prompt and result can both be
 * compared. Sentence ids such as s2 tie the steps together: the prompt shows them, the reply names
 * them and the check looks them up in the plan.
 */
#include "Quiz/Writers/ReadsWriter.h"

#include "Quiz/Writers/WriterDocuments.h"
#include "Quiz/Writers/WriterTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using WriterTest::RecordedProvider;

namespace {

// A plan of one sentence a paragraph: s1, s2, … are the texts in order.
ReadingPlan planOfSentences(const std::vector<QString>& texts) {
    std::vector<Block> blocks;
    // Block numbers start at 1 while texts start at 0. A text holding two sentences would push
    // each later one on, so s3 would no longer be texts[2].
    for (std::size_t i = 0; i < texts.size(); ++i)
        blocks.push_back(QuizTest::paragraph(int(i + 1), texts[i]));
    return ReadingPlan(QuizTest::document(QStringLiteral("Bridge"), std::move(blocks)),
                       ReadingPlan::Options(), false);
}

ReadsWriter::Reply::Note note(QString kind, QString sentence, QString quote, QString text) {
    return {std::move(kind), std::move(sentence), std::move(quote), std::move(text)};
}

ReadsWriter readsWriter() {
    return ReadsWriter(ModelConnection::apiKey(QStringLiteral("k")), QStringLiteral("m3"), nullptr);
}

} // namespace

TEST(ReadsWriterRules, AsksForOneNotePerHundredAndTwentyWords) {
    // The counts fit words / 120, rounded to the nearest whole number and held between 1 and 4:
    // 179 / 120 is 1.49 and gives 1, 180 / 120 is 1.5 and gives 2, and 5000 would give 42 but
    // stops at 4.
    for (const auto& [words, most] : std::vector<std::pair<int, int>>{
             {0, 1}, {179, 1}, {180, 2}, {299, 2}, {300, 3}, {419, 3}, {420, 4}, {5000, 4}})
        EXPECT_EQ(ReadsWriter::most(words), most) << words;
}

TEST(ReadsWriterNumbers, FindsNumbersTheSourceDoesNotHold) {
    struct Case {
        const char* name;
        QString note;
        QString source;
        std::vector<QString> added;
    };
    // Only digits in the note are checked, while the source may give a number in digits or words:
    // "dozen" covers 12, "second" covers 2nd and "half" covers 50. Words count whole, so the "ten"
    // in "Often" does not cover 10.
    const std::vector<Case> cases{
        {"a percentage not in the source", "Costs rose 15% in a year.", "Costs rose sharply.", {"15"}},
        {"a thousands comma", "It took 1,200 steps.", "It took 1200 steps.", {}},
        {"a number written as a word", "About 12 of them.", "A dozen of them.", {}},
        {"decimal points stay", "It is 3.5 or 3.", "It is 3 or more.", {"3.5"}},
        {"each once, in order", "7 and 9 and 7.", "None here.", {"7", "9"}},
        {"a word inside a longer word does not count", "It was 10 times.", "Often and tender.", {"10"}},
        {"ordinals and half count", "The 2nd half is 50 pages.", "The second half.", {}},
        {"words in the note are not checked", "Seven of them.", "Nothing.", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCheck::addedNumbers(c.note, c.source), c.added) << c.name;
    EXPECT_EQ(FormatCheck::numbers(QStringLiteral("1,234.5 and 7")), (std::vector<QString>{"1234.5", "7"}));
}

TEST(ReadsWriterCheck, KeepsNotesThatHoldAndGivesEachDropItsReason) {
    const ReadingPlan plan =
        planOfSentences({"The bridge closed in May.", "Cracks ran through the steel.",
                         "Repairs cost more than planned.", "It reopened later."});
    ASSERT_EQ(plan.sentences.size(), 4u);
    // Two places besides the sentence itself may vouch for a number: 40 comes from an earlier
    // section and 2 from what s3 rests on. That leaves 15 as the only number reported for the
    // "Costs rose" note.
    ReadsWriter::Context context;
    context.earlier = {"Opening: The city grew by 40 percent."};
    context.restsOn["s3"] = "cites Report \"cost 2 million\"";
    // Entries are read in order, and a dropped one uses up neither its sentence nor a place. The
    // "Costs rose" note on s3 fails, so the next note on s3 can still be kept. It is the second
    // one kept, which puts the last entry past the limit of 2.
    const ReadsWriter::Reply reply{{
        note("CHECK", "S4", "reopened later", "When is not said."),
        note("key", "s4", "It reopened", "A second look at s4."),
        note("hint", "s1", "bridge closed", "Not a kind."),
        note("key", "s9", "anything", "No such sentence."),
        note("key", "s1", "Bridge closed", "Case differs."),
        note("not_said", "s2", "", "Empty quote."),
        note("key", "s2", "Cracks ran", "  \n "),
        note("check", "s2", "Cracks ran", QString(QStringLiteral("word ")).repeated(41)),
        note("check", "s3", "Repairs cost", "Costs rose 15% past 2 million and 40 percent."),
        note("key", "s3", "more than planned", "The growth of 40 and 2 is known."),
        note("key", "s1", "closed in May", "Past the number asked."),
    }};
    const ReadsWriter::Written written =
        ReadsWriter::checked(reply, plan.sentences, context, 2, plan);
    // Kind and id match in any letter case, so CHECK on S4 comes out as Guide::check on s4. The
    // quote has to match exactly, which is what drops "Bridge closed".
    const std::vector<ReadsWriter::Note> kept{
        {"s4", "reopened later", "When is not said.", ReadsWriter::Guide::check},
        {"s3", "more than planned", "The growth of 40 and 2 is known.", ReadsWriter::Guide::key},
    };
    EXPECT_EQ(written.notes, kept);
    // Reasons stand in the order of their entries. Two have nothing after the colon: the empty
    // quote, and the text of blanks, which is trimmed. The 41-word text is cut in its reason to 40
    // characters, eight times "word ".
    const std::vector<QString> dropped{
        "a second note on s4",
        "no such kind: hint",
        "not a sentence of the section: s9",
        "quote not in the sentence: Bridge closed",
        "quote not in the sentence: ",
        "not one line: ",
        "not one line: word word word word word word word word ",
        "adds 15",
        "past the 2 asked for",
    };
    EXPECT_EQ(written.dropped, dropped);
}

TEST(ReadsWriterRests, SaysWhatAClaimRestsOn) {
    SourceRef passed = SourceRef::inFile(QStringLiteral("notes.md"), 3, 4, QStringLiteral("the beams cracked"),
                                         SourceRef::Check::unchecked());
    SourceRef failed = SourceRef::inFile(QStringLiteral("log.md"), 9, 9, QString(250, 'q'),
                                         SourceRef::Check::failed(SourceRef::Failure::notAtLines(12)));
    Claim claim{QStringLiteral("c1"), Claim::Anchor::text(QStringLiteral("b1"), 0, 4), false, {passed, failed}};
    // Only the failed source carries "(did not check)"; the unchecked one is cited without a
    // remark. The failed one's 250 characters are cut to 200.
    EXPECT_EQ(ReadsWriter::rests(claim),
              "cites " + passed.location() + " \"the beams cracked\"; " + failed.location() + " \"" +
                  QString(200, 'q') + "\" (did not check)");
    claim.isInference = true;
    EXPECT_TRUE(ReadsWriter::rests(claim).startsWith("the writer's inference, from " + passed.location()));
    claim.sources.clear();
    EXPECT_EQ(ReadsWriter::rests(claim), QStringLiteral("the writer's inference, cites nothing"));
    claim.isInference = false;
    EXPECT_EQ(ReadsWriter::rests(claim), QStringLiteral("no citation"));
}

TEST(ReadsWriterSend, AsksAboutTheSectionsProse) {
    // The prose comes to 180 words, 10 in the first paragraph and 170 in the second, the lowest
    // count that asks for two notes.
    const Document document = QuizTest::document(
        QStringLiteral("Bridges"),
        {QuizTest::heading(1, QStringLiteral("The closing")),
         QuizTest::paragraph(2, QStringLiteral("The bridge closed in May. Cracks ran through the steel.")),
         Block{QStringLiteral("b3"), Block::Kind::code(), {lumera::Run{QStringLiteral("let x = 12")}}, {}, {}, {}},
         QuizTest::paragraph(3, WriterTest::prose(170))});
    const ReadingPlan plan(document, ReadingPlan::Options(), false);
    ASSERT_EQ(plan.sections.size(), 1u);
    RecordedProvider provider({R"({"notes":[{"kind":"key","sentence":"s2","quote":"bridge closed","text":"The date matters."}]})"});
    const ReadsWriter::Written written = readsWriter().notes(provider, plan.sections[0], plan);
    ASSERT_EQ(written.notes.size(), 1u);
    EXPECT_EQ(written.notes[0].sentence, QStringLiteral("s2"));

    const ClaudeClientRequest& request = provider.requests.at(0);
    const QStringList lines = request.prompt.split('\n');
    EXPECT_EQ(lines[0], QStringLiteral("Title: Bridges"));
    EXPECT_EQ(lines[1], QStringLiteral("Section: The closing"));
    EXPECT_EQ(lines[2], QStringLiteral("At most 2 notes."));
    EXPECT_EQ(lines[3], QStringLiteral("Sentences:"));
    // Ids are the plan's own and are not counted afresh for the prompt, so the list starts at s2.
    // The reply above can therefore name s2 and be looked up in the plan.
    EXPECT_EQ(lines[4], QStringLiteral("[s2] The bridge closed in May."));
    EXPECT_FALSE(request.prompt.contains(QStringLiteral("[s1]")));
    EXPECT_FALSE(request.prompt.contains(QStringLiteral("let x")));
    EXPECT_EQ(request.effort, QStringLiteral("medium"));
    EXPECT_EQ(request.maxTokens, 6000);
    EXPECT_EQ(request.timeout.count(), 180.0);
    EXPECT_EQ(request.system.split('\n').size(), 9);
    EXPECT_TRUE(request.system.startsWith(QStringLiteral("You are a second reader.")));
    EXPECT_EQ(ReadsWriter::schema()["properties"]["notes"]["items"]["required"],
              Json::parse(R"(["kind","sentence","quote","text"])"));
}

TEST(ReadsWriterSend, ASectionWithoutProseSendsNothing) {
    const Document document = QuizTest::document(
        QStringLiteral("Code"),
        {QuizTest::heading(1, QStringLiteral("Setup")),
         Block{QStringLiteral("b2"), Block::Kind::code(), {lumera::Run{QStringLiteral("make all")}}, {}, {}, {}},
         Block{QStringLiteral("b3"), Block::Kind::table({{"a", "b"}, {"1", "2"}}), {}, {}, {}, {}}});
    const ReadingPlan plan(document, ReadingPlan::Options(), false);
    RecordedProvider provider({R"({"notes":[]})"});
    EXPECT_EQ(readsWriter().notes(provider, plan.sections.at(0), plan), ReadsWriter::Written{});
    // An empty Written could also come from the queued reply, which holds no notes. The empty
    // request list is what shows that no call was made.
    EXPECT_TRUE(provider.requests.empty());
}

TEST(ReadsWriterContext, ShowsTheLastTwelveEarlierSectionsWithKeyIdeas) {
    std::vector<int> sizes(22, 200);
    Document document = WriterTest::documentOf(sizes);
    SectionPlan plan{{}, QStringLiteral("m"), Date{1}};
    // Sections run from 0 to 21, and the context is built for 21. Section 20 has no key ideas and
    // is passed over, which leaves 0 to 19; the last twelve of those are 8 to 19. Section 15 has
    // no title and stands at index 15 - 8 = 7.
    for (int i = 0; i < 22; ++i) {
        SectionPlan::Section section;
        section.end = {QStringLiteral("b%1").arg(i + 1), std::nullopt, std::nullopt};
        section.title = i == 15 ? QString() : QStringLiteral("Part %1").arg(i);
        if (i != 20) section.keyIdeas = {QStringLiteral("Idea %1").arg(i), QStringLiteral("More")};
        plan.sections.push_back(section);
    }
    document.sectionPlan = plan;
    const ReadingPlan reading(document, ReadingPlan::Options(), true);
    ASSERT_TRUE(reading.isPlanned);
    const ReadingPlan::Section& last = reading.sections.back();
    const ReadsWriter::Context context =
        ReadsWriter::context(last, ReadsWriter::sentences(last, reading), reading);
    ASSERT_EQ(context.earlier.size(), 12u);
    EXPECT_EQ(context.earlier.front(), QStringLiteral("Part 8: Idea 8; More"));
    EXPECT_EQ(context.earlier[7], QStringLiteral("Untitled: Idea 15; More"));
    EXPECT_EQ(context.earlier.back(), QStringLiteral("Part 19: Idea 19; More"));
    EXPECT_TRUE(context.restsOn.empty());
}

TEST(ReadsWriterPlace, AQuoteCoversWholeWords) {
    const Document document = QuizTest::document(
        QStringLiteral("T"), {QuizTest::paragraph(1, QStringLiteral("First one. The steel beams cracked early."))});
    const ReadingPlan plan(document, ReadingPlan::Options(), false);
    const ReadingPlan::Sentence& second = plan.sentences.at(1);
    struct Case {
        QString quote;
        std::optional<QString> words;
    };
    // A quote that starts or stops inside a word is widened to the whole words it touches: "eel
    // bea" gives "steel beams". Letter case has to match, and an empty quote has no place.
    for (const Case& c : std::vector<Case>{{"steel beams", "steel beams"},
                                           {"eel bea", "steel beams"},
                                           {"cracked early.", "cracked early."},
                                           {"Steel", std::nullopt},
                                           {"", std::nullopt}}) {
        const std::optional<WordRange> range = wordRange(plan, c.quote, second);
        ASSERT_EQ(range.has_value(), c.words.has_value()) << c.quote.toStdString();
        if (range) {
            EXPECT_EQ(range->quote, *c.words) << c.quote.toStdString();
        }
    }
}
