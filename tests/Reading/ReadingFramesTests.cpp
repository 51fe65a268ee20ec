#include "FixedTagger.h"
#include "Reading/ReadingFrames.h"
#include "ReadingPlanTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PlanTest;
using Class = WordTagger::LexicalClass;
using NameType = WordTagger::NameType;

namespace {

// The classes every grouping test below relies on; all other words are nouns.
const FixedTagger::Classes testClasses{
    {"the", Class::determiner},   {"a", Class::determiner},   {"for", Class::preposition},
    {"in", Class::preposition},   {"of", Class::preposition}, {"to", Class::preposition},
    {"with", Class::preposition}, {"at", Class::preposition}, {"between", Class::preposition},
    {"and", Class::conjunction},  {"she", Class::pronoun},    {"we", Class::pronoun},
    {"they", Class::pronoun},     {"them", Class::pronoun},   {"saw", Class::verb},
    {"welcomed", Class::verb},    {"was", Class::verb},
};
const FixedTagger::Names testNames{
    {"marie", NameType::personalName},     {"curie", NameType::personalName},
    {"jones", NameType::personalName},     {"maximilian", NameType::personalName},
    {"alexander", NameType::personalName}, {"ferdinand", NameType::personalName},
    {"habsburg", NameType::personalName},  {"paris", NameType::placeName},
};

Block marked(std::vector<lumera::Run> runs, Block::Kind kind = Block::Kind::paragraph()) {
    Block made;
    made.kind = std::move(kind);
    made.runs = std::move(runs);
    return made;
}

// "[the cat]bound@cat" per frame, joined by spaces.
QString describe(const ReadingPlan& plan, const std::vector<ReadingFrame>& frames) {
    QStringList parts;
    for (const ReadingFrame& frame : frames) {
        QStringList words;
        for (int t = frame.tokens.lower; t < frame.tokens.upper; ++t)
            words.push_back(plan.text(plan.tokens[std::size_t(t)]).toString());
        parts.push_back(QStringLiteral("[%1]%2@%3")
                            .arg(words.join(u' '), ReadingFrame::rawValue(frame.reason),
                                 plan.text(plan.tokens[std::size_t(frame.head)])));
    }
    return parts.join(u' ');
}

QString framesOf(std::vector<Block> blocks, std::vector<QString> keyIdeas = {}) {
    const ReadingPlan made = plan(document(std::move(blocks)));
    return describe(made, ReadingFrames::frames(made, keyIdeas, std::nullopt,
                                                FixedTagger::make(testClasses, testNames)));
}

QString framesOf(const QString& text, std::vector<QString> keyIdeas = {}) {
    return framesOf({paragraph(text)}, std::move(keyIdeas));
}

} // namespace

TEST(ReadingFramesTests, groupingOfSentences) {
    const struct {
        QString text;
        QString frames;
    } cases[] = {
        // Two short content words share a frame; a fifth letter in either keeps them apart.
        {"big red fox.", "[big red]bound@big [fox.]word@fox."},
        {"large red fox.", "[large]word@large [red fox.]bound@red"},
        // Function words lean on the content word after them.
        {"the cat sat.", "[the cat sat.]bound@cat"},
        // An object pronoun stays with the verb before it, within 15 characters.
        {"we saw them today", "[we saw them]bound@saw [today]word@today"},
        {"we found them today", "[we found]bound@found [them today]bound@today"},
        {"we welcomed them", "[we welcomed]bound@welcomed [them]word@them"},
        // A token without letters gets no word classes and counts as a content word.
        {QStringLiteral("cats \u2014 dogs"),
         QStringLiteral("[cats \u2014]bound@cats [dogs]word@dogs")},
        // End punctuation closes a frame.
        {"cats, dogs", "[cats,]word@cats, [dogs]word@dogs"},
        // A word with a digit stands alone, taking function words that fit in 15 characters.
        {"in the 2019 plan", "[in the 2019]number@2019 [plan]word@plan"},
        {"v2 plan", "[v2]number@v2 [plan]word@plan"},
        // Ten letters stand alone as long; nine do not.
        {"tenletters", "[tenletters]long@tenletters"},
        {"nineninen", "[nineninen]word@nineninen"},
        // Two number tokens are one term unless the first ends with punctuation.
        {"12 000 people", "[12 000]term@000 [people]word@people"},
        {"12, 000", "[12,]number@12, [000]number@000"},
        // A frame's head is its longest content word; the first wins a tie.
        {"a pig ate", "[a pig ate]bound@pig"},
        {"a cow nibbled", "[a cow]bound@cow [nibbled]word@nibbled"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(framesOf(c.text), c.frames) << c.text.toStdString();
}

TEST(ReadingFramesTests, looseFunctionWordsMoveForwardThenBack) {
    const struct {
        QString text;
        QString frames;
    } cases[] = {
        // Forward into a frame with a reason, which keeps it, within 19 characters.
        {"for the remarkable", "[for the remarkable]long@remarkable"},
        // Too long forward, no frame before: a frame of its own, headed by its longest word.
        {"in between the extraordinary",
         "[in between the]bound@between [extraordinary]long@extraordinary"},
        // Back into a frame without a reason, within 15 characters.
        {"dogs ran to", "[dogs ran to]bound@dogs"},
        // Never back into a frame with a reason.
        {"they sold 300 to", "[they sold]bound@sold [300]number@300 [to]word@to"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(framesOf(c.text), c.frames) << c.text.toStdString();
}

TEST(ReadingFramesTests, namesStayWholeWithinOneSentenceAndBlock) {
    EXPECT_EQ(framesOf("She met with Marie Curie."),
              "[She met]bound@met [with Marie Curie.]name@Marie");
    // Whatever the length.
    EXPECT_EQ(framesOf("Maximilian Alexander Ferdinand Habsburg"),
              "[Maximilian Alexander Ferdinand Habsburg]name@Maximilian");
    // Not across end punctuation, not across sentences, not across name types.
    EXPECT_EQ(framesOf("Marie, Curie Jones"), "[Marie,]word@Marie, [Curie Jones]name@Curie");
    EXPECT_EQ(framesOf("Marie Paris"), "[Marie]word@Marie [Paris]word@Paris");
    // Not across blocks.
    EXPECT_EQ(framesOf({paragraph("Marie"), paragraph("Curie")}),
              "[Marie]word@Marie [Curie]word@Curie");
    // A code token is never part of a name.
    EXPECT_EQ(framesOf({marked({lumera::Run{"Marie "}, lumera::Run{"Curie", Marks::code}})}),
              "[Marie]word@Marie [Curie]code@Curie");
}

TEST(ReadingFramesTests, codeTokensStandAloneWithTheirFunctionWords) {
    // "the" marked code is no function word: it closes its own code frame.
    EXPECT_EQ(framesOf({marked(
                  {lumera::Run{"run the "}, lumera::Run{"ls", Marks::code}, lumera::Run{" now"}})}),
              "[run]word@run [the ls]code@ls [now]word@now");
    EXPECT_EQ(framesOf({marked(
                  {lumera::Run{"for "}, lumera::Run{"the", Marks::code}, lumera::Run{" cat"}})}),
              "[for the]code@the [cat]word@cat");
}

TEST(ReadingFramesTests, keyTerms) {
    // A one-word term matches after normalization.
    EXPECT_EQ(framesOf("Entropy, rises", {"entropy"}), "[Entropy,]key@Entropy, [rises]word@rises");
    // A phrase keeps its leading function words within 18 characters.
    EXPECT_EQ(framesOf("the heat death of stars.", {"heat death"}),
              "[the heat death]term@death [of stars.]bound@stars.");
    // A phrase must fit before the run ends; one of five words is no term.
    EXPECT_EQ(framesOf("the heat. Death", {"heat death"}),
              "[the heat.]bound@heat. [Death]word@Death");
    EXPECT_EQ(framesOf("a b c d e", {"a b c d e"}), framesOf("a b c d e"));
    EXPECT_EQ(framesOf("x y", {"  ", "x y"}), "[x y]term@x");
}

TEST(ReadingFramesTests, keyIdeasComeFromTheSectionWithoutGivenOnes) {
    Document made = document({paragraph("Entropy rises")});
    ReadingPlan planned = plan(made);
    planned.sections.front().keyIdeas = {"entropy"};
    EXPECT_EQ(describe(planned, ReadingFrames::frames(planned)),
              "[Entropy]key@Entropy [rises]word@rises");
}

TEST(ReadingFramesTests, headingsAndCards) {
    EXPECT_EQ(
        framesOf({heading(1, "A very long heading of many words indeed here"), paragraph("Body.")}),
        "[A very long heading of many words indeed here]heading@A [Body.]word@Body.");
    // A card in the middle of a paragraph's text ends the run before it.
    EXPECT_EQ(framesOf({paragraph("one two"), block(Block::Kind::image("pic")), paragraph("six")}),
              "[one two]bound@one [pic]card@pic [six]word@six");
}

TEST(ReadingFramesTests, rangesAreClampedAndIndexed) {
    const ReadingPlan made = plan(paragraphs({120}));
    ASSERT_EQ(made.tokens.size(), 120u);
    const auto frames = ReadingFrames::frames(made, TokenRange{100, 130});
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().tokens.lower, 100);
    EXPECT_EQ(frames.back().tokens.upper, 120);
    const auto index = ReadingFrames::index(frames);
    ASSERT_EQ(index.size(), 20u);
    EXPECT_EQ(index.front(), 0);
    for (std::size_t k = 0; k < index.size(); ++k)
        EXPECT_TRUE(frames[std::size_t(index[k])].tokens.contains(100 + int(k)));

    EXPECT_TRUE(ReadingFrames::frames(made, TokenRange{130, 140}).empty());
    EXPECT_TRUE(ReadingFrames::frames(made, TokenRange{-5, 0}).empty());
    EXPECT_TRUE(ReadingFrames::frames(made, TokenRange{50, 40}).empty());
    EXPECT_TRUE(ReadingFrames::frames(plan(document({}))).empty());
    EXPECT_TRUE(ReadingFrames::index({}).empty());
}

TEST(ReadingFramesTests, framesCoverEveryTokenOnceInOrder) {
    const ReadingPlan made =
        plan(document({heading(1, "Title"), paragraph(prose(300, 13)),
                       block(Block::Kind::code(), "ls"), paragraph(prose(200, 7))}));
    const auto frames = ReadingFrames::frames(made);
    int next = 0;
    for (const ReadingFrame& frame : frames) {
        EXPECT_EQ(frame.tokens.lower, next);
        EXPECT_FALSE(frame.tokens.isEmpty());
        EXPECT_TRUE(frame.tokens.contains(frame.head));
        next = frame.tokens.upper;
    }
    EXPECT_EQ(next, int(made.tokens.size()));
}

TEST(ReadingFramesTests, framesOfPlainText) {
    EXPECT_TRUE(ReadingFrames::frames(QString(), 300, 0.4).empty());
    EXPECT_TRUE(ReadingFrames::frames(QStringLiteral("  \n "), 300, 0.4).empty());

    const auto hello = ReadingFrames::frames(QStringLiteral("Hello."), 300, 0.4);
    ASSERT_EQ(hello.size(), 1u);
    EXPECT_EQ(hello[0], (ReadingFrames::TextFrame{{"Hello."}, 0, {Marks()}, 0.5}));

    // A frame that ends a sentence lasts at least the floor: 2.5 × 60 / 900 is below it.
    const auto fast = ReadingFrames::frames(QStringLiteral("Hi."), 900, 0.4);
    ASSERT_EQ(fast.size(), 1u);
    EXPECT_DOUBLE_EQ(fast[0].seconds, 0.4);
}

TEST(ReadingFramesTests, reasonsConvertToAndFromTheirRawValues) {
    for (const char* name :
         {"word", "bound", "term", "name", "code", "number", "key", "long", "heading", "card"}) {
        const auto reason = ReadingFrame::fromRawValue(QString::fromLatin1(name));
        ASSERT_TRUE(reason) << name;
        EXPECT_EQ(ReadingFrame::rawValue(*reason), QString::fromLatin1(name));
    }
    EXPECT_FALSE(ReadingFrame::fromRawValue(u"Word"));
    EXPECT_FALSE(ReadingFrame::fromRawValue(u"long_"));
}

TEST(ReadingFramesTests, normalizedKeepsLettersNumbersAndHyphens) {
    const struct {
        QString text;
        QString normalized;
    } cases[] = {
        {"Entropy,", "entropy"},
        {"(Self-Aware)", "self-aware"},
        {"don't", "dont"},
        {QStringLiteral("Cafe\u0301!"), QStringLiteral("cafe\u0301")},
        {QStringLiteral("\u0391\u03B8\u03AE\u03BD\u03B1"),
         QStringLiteral("\u03B1\u03B8\u03AE\u03BD\u03B1")},
        {"...", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadingFrames::normalized(c.text), c.normalized) << c.text.toStdString();
}

TEST(ReadingFramesTests, aRangeStartingInsideABlockIsTaggedFromItsOwnTokens) {
    const ReadingPlan made = plan(document({paragraph("She met with Marie Curie.")}));
    const auto framesIn = [&](int lower, int upper) {
        return describe(made, ReadingFrames::frames(made, std::nullopt, TokenRange{lower, upper},
                                                    FixedTagger::make(testClasses, testNames)));
    };
    EXPECT_EQ(framesIn(3, 5), "[Marie Curie.]name@Marie");
    EXPECT_EQ(framesIn(4, 5), "[Curie.]word@Curie.");
    EXPECT_EQ(framesIn(2, 4), "[with Marie]bound@Marie");
}
