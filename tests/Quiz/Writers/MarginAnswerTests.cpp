/*
 * Turns a PassageAnswer into the margin message shown to the reader and checks where each citation
 * ends up. The answer cites passages by number, and answerMessage replaces the number with the
 * passage's document, title, block and quote. A citation of plain text from the page itself is
 * also tied to a sentence of the reading plan.
 */
#include "Quiz/Writers/MarginAnswer.h"
#include "Quiz/Writers/WriterTestSupport.h"
#include "Reading/WordRangeFixture.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// The number is the passage's place in the answer, counted from one; the passages below carry ids
// that match their places.
PassageAnswer::Citation cite(int number, const QString& quote) {
    return {number, 0, quote};
}

} // namespace

TEST(MarginAnswerTests, CitationsBecomePlacesAndNumbersOutsideThePassagesFallAway) {
    // Both sentences begin with the same two words, so a quote has to be compared past them to
    // find the right one.
    const ReadingPlan plan =
        fixture::planOf({fixture::textParagraph("b1", "Alpha beta gamma. Alpha beta delta epsilon.")});
    const QUuid page = QUuid::createUuid();
    PassageHit own = WriterTest::hit(1, "Alpha beta delta epsilon.", "This page");
    own.documentID = page;
    own.block = 0;
    PassageHit elsewhere = WriterTest::hit(2, "Other words.", "Other");
    // The block alone must not be enough: without comparing documents, this passage would be
    // looked up in the page's own text.
    elsewhere.block = 0; // a block this page also has
    PassageHit claimed = WriterTest::hit(3, "Claimed.", "Written");
    claimed.documentID = page;
    // Both this passage and the next belong to the page's document, but one stands for a claim and
    // the other for lines of a file, so neither is looked up as a sentence.
    claimed.claim = "c4";
    PassageHit filed = WriterTest::hit(4, "Lines.", "Folder");
    filed.documentID = page;
    filed.file = FolderLines{"/home/r/code", "src/a.cpp", 3, 5};

    PassageAnswer answer;
    answer.passages = {own, elsewhere, claimed, filed};
    // The first quote has two blanks where the page has one and must still be found. Four passages
    // were given, so the numbers 0 and 5 lie just outside at either end.
    answer.sentences = {{"First.", {cite(1, "beta  delta"), cite(2, "Other")}},
                        {"Second.", {cite(0, "x"), cite(5, "y")}},
                        {"Third.", {cite(3, "Claimed"), cite(4, "Lines")}}};
    answer.dropped = 2;
    answer.unsaid = "Nothing on dates.";

    const MarginThread::Message message = answerMessage(answer, page, &plan, "Read: four passages");

    EXPECT_EQ(message.who, MarginThread::Message::Who::claude);
    EXPECT_EQ(message.text, "");
    EXPECT_FALSE(message.notFound);
    EXPECT_EQ(message.dropped, 2);
    EXPECT_EQ(message.unsaid, "Nothing on dates.");
    EXPECT_EQ(message.read, "Read: four passages");
    EXPECT_TRUE(message.figures.empty());
    EXPECT_FALSE(message.edit);
    EXPECT_FALSE(message.id.isNull());
    ASSERT_EQ(message.sentences.size(), 3u);
    const auto& first = message.sentences[0].citations;
    ASSERT_EQ(first.size(), 2u);
    // The quote keeps its two blanks as cited; spacing is ignored only for the search that leads
    // to s2.
    EXPECT_EQ(first[0], (MarginThread::Citation{page, "This page", 0, "beta  delta", "s2",
                                                std::nullopt, std::nullopt}));
    EXPECT_EQ(first[1].document, elsewhere.documentID);
    EXPECT_EQ(first[1].sentence, std::nullopt);
    EXPECT_EQ(message.sentences[1].text, "Second.");
    // The sentence stays although both of its citations fell away.
    EXPECT_TRUE(message.sentences[1].citations.empty());
    const auto& third = message.sentences[2].citations;
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].claim, "c4");
    EXPECT_EQ(third[0].sentence, std::nullopt);
    EXPECT_EQ(third[1].file, filed.file);
    EXPECT_EQ(third[1].sentence, std::nullopt);

    // Without a plan no citation is tied to a sentence.
    const MarginThread::Message planless = answerMessage(answer, page, nullptr, std::nullopt);
    EXPECT_EQ(planless.sentences[0].citations[0].sentence, std::nullopt);
    EXPECT_EQ(planless.read, std::nullopt);
}
