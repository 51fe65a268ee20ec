/*
 * Tests how a document becomes a summary request and how the reply becomes a Salience, with no
 * real model involved. RecordedProvider hands back canned JSON in order and keeps each request, so
 * one call to summary lets a test check both the prompt that went out and the result that came in.
 * Short texts are listed sentence by sentence, and long ones go as a digest. Either way the
 * sentence ids in the prompt are what a takeaway must cite as evidence, so many expectations rest
 * on how ReadingPlan numbers sentences.
 */
#include "Quiz/Writers/SummaryWriter.h"

#include "Quiz/Writers/WriterDocuments.h"
#include "Quiz/Writers/WriterTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using WriterTest::documentOf;
using WriterTest::RecordedProvider;

namespace {

SummaryWriter summaryWriter() {
    // The model name set here is expected back in salience.model. Replies come from the provider
    // passed to summary, so the key can be a dummy.
    return SummaryWriter::apiKey(QStringLiteral("k"), QStringLiteral("m2"), nullptr);
}

// Callers number blocks themselves and must keep the numbers distinct within a document, since the
// number becomes the block id, such as b1.
Block heading(int number, int level, const QString& text) {
    return Block{QStringLiteral("b%1").arg(number), Block::Kind::heading(level), {lumera::Run{text}}, {}, {}, {}};
}

} // namespace

TEST(SummaryWriterRules, GistLengthGrowsWithTheText) {
    struct Case {
        int words;
        SummaryWriter::GistLength length;
    };
    // The cases sit on both sides of each step: up to 1499 words allow 2 sentences and 220
    // characters, 1500 to 7999 allow 2 and 260, and 8000 or more allow 3 and 300.
    for (const Case& c : std::vector<Case>{{1, {2, 220}}, {1499, {2, 220}}, {1500, {2, 260}},
                                           {7999, {2, 260}}, {8000, {3, 300}}, {60000, {3, 300}}})
        EXPECT_EQ(SummaryWriter::gistLength(c.words), c.length) << c.words;
}

TEST(SummaryWriterRules, SpreadPicksFromFirstToLast) {
    const std::vector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        int count;
        std::vector<int> picked;
    };
    // Picks are evenly spaced and rounded down, with both ends kept: 3 of 10 fall at positions 0,
    // 4.5 and 9, giving 0, 4, 9. A count of one keeps the first item. A count of zero, below zero
    // or above the size returns the whole list.
    for (const Case& c : std::vector<Case>{{4, {0, 3, 6, 9}},
                                           {1, {0}},
                                           {2, {0, 9}},
                                           {3, {0, 4, 9}},
                                           {10, ten},
                                           {12, ten},
                                           {0, ten},
                                           {-1, ten}})
        EXPECT_EQ(SummaryWriter::spread(ten, c.count), c.picked) << c.count;
    EXPECT_TRUE(SummaryWriter::spread(std::vector<int>{}, 3).empty());
}

TEST(SummaryWriterRules, OnlyDocumentsWithWordsAndNoWriterAreSummarized) {
    EXPECT_TRUE(SummaryWriter::shouldWrite(documentOf({20})));
    Document written = documentOf({20});
    // A default GeneratedPage is enough: the presence of the value rules the document out,
    // whatever it holds. The same document passed the check above without it.
    written.generated = GeneratedPage{};
    EXPECT_FALSE(SummaryWriter::shouldWrite(written));
    EXPECT_FALSE(SummaryWriter::shouldWrite(QuizTest::document(QStringLiteral("Empty"), {})));
}

TEST(SummaryWriterSend, ListsTheWholeTextAndChecksTheReply) {
    // Sentences are numbered through the whole document and the heading counts as one: s1 is the
    // heading, s2 and s3 the first paragraph, s4 the second.
    Document document = QuizTest::document(
        QStringLiteral("Tides"),
        {heading(1, 1, QStringLiteral("Why tides turn")),
         QuizTest::paragraph(2, QStringLiteral("The moon pulls the sea. The sea bulges toward it.")),
         QuizTest::paragraph(3, QStringLiteral("Twice a day the shore floods."))});
    const QString long_ = QString(161, 'a');
    // Only the first and last takeaways should survive. The others cite a heading (s1), run to 161
    // characters, contain a line break, or cite s9, which does not exist. In the raw string \n
    // stays a JSON escape and turns into a real line break only when the reply is parsed.
    const std::string reply = R"({"gist":"  Why do tides turn?\n The moon pulls the sea.  ","takeaways":[
        {"text":"The moon pulls.","evidence":"s2"},
        {"text":"Heading.","evidence":"s1"},
        {"text":")" + long_.toStdString() + R"(","evidence":"s3"},
        {"text":"Two\nlines.","evidence":"s3"},
        {"text":"Nowhere.","evidence":"s9"},
        {"text":" Floods twice. ","evidence":"s4"}]})";
    RecordedProvider provider({reply});
    const Salience salience = summaryWriter().summary(provider, document);

    // Line breaks and repeated spaces inside the gist collapse to single spaces and its ends are
    // trimmed, whereas a line break in a takeaway drops that takeaway.
    EXPECT_EQ(salience.gist, QStringLiteral("Why do tides turn? The moon pulls the sea."));
    const std::vector<Salience::Takeaway> expected{{"The moon pulls.", "s2"}, {"Floods twice.", "s4"}};
    EXPECT_EQ(salience.takeaways, expected);
    EXPECT_EQ(salience.model, QStringLiteral("m2"));
    // The summary must match a plan built afresh from the same document with default options,
    // because its evidence ids mean something only against the same sentence numbering.
    EXPECT_TRUE(salience.fits(ReadingPlan(document, ReadingPlan::Options(), false)));

    const ClaudeClientRequest& request = provider.requests.at(0);
    EXPECT_EQ(request.prompt, QStringLiteral("Title: Tides\nThe text, sentence by sentence:\n\n"
                                             "Paragraph 1 (lead in s1):\n[s1] Why tides turn\n\n"
                                             "Paragraph 2 (lead in s2):\n[s2] The moon pulls the sea.\n"
                                             "[s3] The sea bulges toward it.\n\n"
                                             "Paragraph 3 (lead in s4):\n[s4] Twice a day the shore floods."));
    EXPECT_EQ(request.effort, QStringLiteral("low"));
    EXPECT_EQ(request.maxTokens, 4000);
    EXPECT_EQ(request.timeout.count(), 120.0);
    EXPECT_TRUE(request.retriesTimeouts);
    // The text has fewer than 1500 words, so the shortest gist length applies; false selects the
    // instructions without the digest note.
    EXPECT_EQ(request.system, SummaryWriter::system({2, 220}, false));
    EXPECT_TRUE(request.system.contains(QStringLiteral("under 80 characters and ending in a question mark. Then answer it: what the text says, in at most 2 sentences and under 220 characters after")));
    EXPECT_TRUE(request.system.contains(QStringLiteral("For example: \"Why do continents move? Heat from the mantle drives slow currents that carry the plates.\"\n- takeaways:")));
}

TEST(SummaryWriterSend, AReplyWithNoUsableTakeawayStillCountsAsASummary) {
    // The document does have a sentence s1, but the evidence says S1. Ids are matched with their
    // case, so the only takeaway is dropped.
    RecordedProvider provider({R"({"gist":"","takeaways":[{"text":"x","evidence":"S1"}]})"});
    const Salience salience = summaryWriter().summary(provider, documentOf({30}));
    // An empty gist becomes no value, while the takeaways are a present but empty list. That
    // difference is what lets hasSummary stay true.
    EXPECT_FALSE(salience.gist);
    ASSERT_TRUE(salience.takeaways);
    EXPECT_TRUE(salience.takeaways->empty());
    EXPECT_TRUE(salience.hasSummary());
}

TEST(SummaryWriterSend, NothingToSummarizeSendsNothing) {
    RecordedProvider provider({R"({"gist":"","takeaways":[]})"});
    // The throw has to come before anything is sent. A reply is queued all the same, so an early
    // send would show up in requests.
    EXPECT_THROW(summaryWriter().summary(provider, QuizTest::document(QStringLiteral("Empty"), {})), SalienceError);
    EXPECT_TRUE(provider.requests.empty());
    EXPECT_STREQ(SalienceError::empty().what(), "Nothing to summarize");
}

TEST(SummaryWriterListing, NamesWhereEachParagraphBegins) {
    const Document document = QuizTest::document(
        QStringLiteral("T"), {QuizTest::paragraph(1, QStringLiteral("One. Two. Three.")),
                              QuizTest::paragraph(2, QStringLiteral("Four."))});
    const ReadingPlan plan(document, ReadingPlan::Options(), false);
    // Leaving out s1 starts the listing in the middle of paragraph 1. The plan is still passed
    // whole, as the slice alone cannot tell that the paragraph's lead came earlier.
    const std::vector<ReadingPlan::Sentence> fromTwo(plan.sentences.begin() + 1, plan.sentences.end());
    // A header says "continued" when the paragraph's lead is not in the slice. Each header has an
    // empty line before it, even the first, so the list opens with an empty string.
    EXPECT_EQ(SentenceListing::lines(fromTwo, plan),
              (QStringList{"", "Paragraph 1 (continued):", "[s2] Two.", "[s3] Three.", "",
                           "Paragraph 2 (lead in s4):", "[s4] Four."}));
}

TEST(SummaryWriterDigest, SendsALongTextAsItsDigest) {
    // 30,000 words go whole; one more and the digest goes instead.
    std::vector<int> sizes(60, 500);
    const Document whole = documentOf(sizes);
    sizes.back() = 501;
    Document longer = documentOf(sizes);
    // The second reply cites s20, a real sentence of the first paragraph that the digest leaves
    // out. With 11-word sentences, an opening of up to 120 words ends at s10 (110 words), so only
    // the s1 takeaway can be kept.
    RecordedProvider provider({R"({"gist":"","takeaways":[]})", R"({"gist":"","takeaways":[{"text":"Kept.","evidence":"s1"},{"text":"Not sent.","evidence":"s20"}]})"});
    summaryWriter().summary(provider, whole);
    EXPECT_TRUE(provider.requests[0].prompt.contains(QStringLiteral("sentence by sentence")));
    EXPECT_FALSE(provider.requests[0].system.contains(QStringLiteral("digest")));

    const Salience salience = summaryWriter().summary(provider, longer);
    const ClaudeClientRequest& request = provider.requests[1];
    EXPECT_TRUE(request.prompt.startsWith(QStringLiteral("Title: Plants\nThe text runs 30001 words in ")));
    EXPECT_TRUE(request.system.endsWith(QStringLiteral("\nThe text is too long to send whole, so you get a digest: its headings, the opening of sections spread from start to end, and its closing. Write for the whole text, not its first part: the gist says what the whole is about and where it goes. Takeaways rest only on sentences you were given.")));
    // The gist length follows the full 30001 words, not the size of the digest, so the top step
    // applies.
    EXPECT_TRUE(request.system.contains(QStringLiteral("at most 3 sentences and under 300 characters")));
    const std::vector<Salience::Takeaway> expected{{"Kept.", "s1"}};
    EXPECT_EQ(salience.takeaways, expected);
}

TEST(SummaryWriterDigest, OpeningsHeadingsAndClosing) {
    // Sections of about 600 words; each opening is the first sentences up to 120 words, and a
    // first sentence longer than that still shows.
    std::vector<Block> blocks;
    // The number runs on through headings and paragraphs, so every block id is distinct.
    int number = 1;
    for (int level = 1; level <= 3; ++level)
        for (int i = 0; i < 100; ++i)
            blocks.push_back(heading(number++, level, QStringLiteral("Heading %1 %2").arg(level).arg(i)));
    // One sentence of 130 words, already past the 120-word limit for an opening by itself.
    const QString longSentence = QString(QStringLiteral("long ")).repeated(130).trimmed() + '.';
    blocks.push_back(QuizTest::paragraph(number++, longSentence + ' ' + WriterTest::prose(400)));
    for (int i = 0; i < 10; ++i) blocks.push_back(WriterTest::paragraph(number++, 600));
    const ReadingPlan plan(QuizTest::document(QStringLiteral("Digest"), blocks), ReadingPlan::Options(), false);
    const SummaryWriter::Digest digest = SummaryWriter::digest(plan);
    const QStringList lines = digest.text.split('\n');

    // 300 headings on three levels: level 3 goes, then level 2, leaving 100 at the base level.
    const qsizetype headingsAt = lines.indexOf(QStringLiteral("Headings:"));
    // indexOf gives -1 when the line is missing, so the test must stop here before using the
    // result as an index.
    ASSERT_GE(headingsAt, 0);
    EXPECT_EQ(lines[headingsAt + 1], QStringLiteral("- Heading 1 0"));
    EXPECT_EQ(lines[headingsAt + 100], QStringLiteral("- Heading 1 99"));
    // The empty line right after the hundredth entry shows that the list ends there.
    EXPECT_EQ(lines[headingsAt + 101], QString());
    EXPECT_FALSE(digest.text.contains(QStringLiteral("Heading 2 ")));

    // The long first sentence stands alone as its section's opening.
    const qsizetype longAt = lines.indexOf("[" + plan.sentences[300].id() + "] " + longSentence);
    // Must be above zero, not just found, because the line before it is read next.
    ASSERT_GT(longAt, 0);
    EXPECT_TRUE(lines[longAt - 1].startsWith(QStringLiteral("Section ")));
    EXPECT_TRUE(lines[longAt + 1].isEmpty());

    // No sentence is quoted twice, and the closing ends with the last sentence.
    const qsizetype closingAt = lines.indexOf(QStringLiteral("Closing:"));
    ASSERT_GT(closingAt, 0);
    EXPECT_EQ(lines.last(),
              "[" + plan.sentences.back().id() + "] " + plan.text(plan.sentences.back()));
    // Cutting at the first bracket leaves only the id, such as "[s301". Heading entries start with
    // a dash and are not gathered.
    QStringList quoted;
    for (const QString& line : lines)
        if (line.startsWith("[s")) quoted << line.section(']', 0, 0);
    // removeDuplicates returns how many entries it removed. Zero means the list is unchanged, so
    // its size can still be compared with digest.sent below.
    EXPECT_EQ(quoted.removeDuplicates(), 0);
    EXPECT_EQ(qsizetype(digest.sent.size()), quoted.size());
}
