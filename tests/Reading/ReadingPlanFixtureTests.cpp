// The plan of a long real text: built twice, or from the document read back from its stored
// form, it must come out the same token for token, since stored positions, section records and
// sentence ids refer to it.

#include "Reading/ReadingPlan.h"
#include "Reading/ReadingPlanText.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// Each call reads and parses the file anew. ADD_FAILURE is used since the fatal ASSERT macros need
// a function returning void; it records the failure and lets the function go on to its return.
Document fourPublicTexts() {
    QFile file(QStringLiteral(LUMERA_FIXTURES_DIR "/reading/four-public-texts.json"));
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "fixture missing";
    return Document::fromJson(file.readAll().toStdString());
}

} // namespace

TEST(ReadingPlanFixture, TheSameDocumentGivesTheSamePlan) {
    const Document document = fourPublicTexts();
    const ReadingPlan first(document, {}, true);
    const ReadingPlan again(document, {}, true);
    // Going through JSON and back must lose nothing that segmentation depends on, such as white
    // space or block ids.
    const ReadingPlan readBack(Document::fromJson(document.toJson()), {}, true);
    // Only what is worked out from the document is compared, not the document itself.
    for (const ReadingPlan* other : {&again, &readBack}) {
        EXPECT_EQ(other->tokens, first.tokens);
        EXPECT_EQ(other->sentences, first.sentences);
        EXPECT_EQ(other->sections, first.sections);
        EXPECT_EQ(other->blockTokens, first.blockTokens);
    }
}

TEST(ReadingPlanFixture, SentenceIdsStayWhereTheyWere) {
    // Pinned: a change of segmentation would move the sentence ids other records keep.
    const ReadingPlan plan(fourPublicTexts(), {}, true);
    EXPECT_EQ(plan.tokens.size(), 3289u);
    // Two fewer than the tokens: a card such as a table takes a token but adds no word.
    EXPECT_EQ(plan.wordCount(), 3287);
    EXPECT_EQ(plan.sentences.size(), 161u);
    std::vector<int> ends;
    for (const auto& section : plan.sections)
        ends.push_back(section.tokens.upper);
    // Ends are exclusive and each is the next section's start, so the last one equals the token
    // count, 3289.
    EXPECT_EQ(ends, (std::vector<int>{608, 1344, 1632, 2262, 2865, 3289}));
    // Some of these begin in lower case: the pins record where the boundaries fall, not what a
    // grammar would call a sentence.
    const std::pair<const char*, const char*> pinned[] = {
        {"s1", "Four Public Texts"},
        {"s3", "In Congress, July 4, 1776."},
        {"s61", "Abraham Lincoln, November 19, 1863."},
        // A title ends no sentence, though the root locale knows no abbreviations.
        {"s93", "Mr. Bennet replied that he had not."},
        {"s97", "cried his wife impatiently."},
        {"s155", "and carry on after a line break."},
        {"s158", "And some sentences...trail off."},
        {"s159", "日本語の文も少し入れておく。"},
        {"s161", "Then English resumes at the end."},
    };
    for (const auto& [id, text] : pinned) {
        const auto* sentence = plan.sentence(id);
        // Must stop the test here, as the next line dereferences the pointer.
        ASSERT_NE(sentence, nullptr) << id;
        EXPECT_EQ(plan.text(*sentence), text) << id;
    }
}

TEST(ReadingPlanFixture, TokensSentencesAndSectionsTileTheText) {
    const ReadingPlan plan(fourPublicTexts(), {}, true);
    // The blocks' full texts, indexed by block number, let the ranges below be checked against the
    // source text and not only against the plan's own answers.
    std::vector<QString> texts;
    for (const Block& block : plan.document.blocks)
        texts.push_back(block.text());

    for (size_t i = 0; i < plan.tokens.size(); ++i) {
        const auto& token = plan.tokens[i];
        if (i > 0) {
            ASSERT_LE(plan.tokens[i - 1].block, token.block);
        }
        // A block without tokens, such as a separator, may leave a gap in the block numbers, so a
        // start is recognized by a change of block and not by a step of one.
        ASSERT_EQ(token.startsBlock, i == 0 || plan.tokens[i - 1].block != token.block);
        // Cards belong to no sentence and have no text range to compare.
        if (!token.isWord()) continue;
        const OptionalIndex holding = plan.sentenceOf(int(i));
        ASSERT_TRUE(holding);
        ASSERT_EQ(plan.text(token),
                  texts[size_t(token.block)].mid(token.range.location, token.range.length));
        ASSERT_TRUE(plan.sentences[size_t(*holding)].tokens.contains(int(i)));
    }
    // The first token not yet claimed by a sentence.
    int nextToken = 0;
    for (size_t s = 0; s < plan.sentences.size(); ++s) {
        const auto& sentence = plan.sentences[s];
        const QString& text = texts[size_t(sentence.block)];
        const bool firstOfBlock = s == 0 || plan.sentences[s - 1].block != sentence.block;
        const bool lastOfBlock =
            s + 1 == plan.sentences.size() || plan.sentences[s + 1].block != sentence.block;
        // Ranges within a block leave no gap: the first starts at 0, each later one where the one
        // before it ended, and the last reaches the end of the text. White space between sentences
        // therefore belongs to one of them.
        const qsizetype start = firstOfBlock ? 0 : plan.sentences[s - 1].range.end();
        EXPECT_EQ(sentence.range.location, start) << sentence.id().toStdString();
        if (lastOfBlock) {
            EXPECT_EQ(sentence.range.end(), text.size()) << sentence.id().toStdString();
        }
        // The range keeps its outer white space while the plan's text for the sentence is trimmed,
        // so the slice has to be trimmed before comparing.
        EXPECT_EQ(plan.text(sentence), trimmedWhite(QStringView(text).mid(sentence.range.location,
                                                                          sentence.range.length)));
        EXPECT_FALSE(sentence.tokens.isEmpty());
        // Sentences cover only words, so cards lying between two of them are stepped over first.
        while (!plan.tokens[size_t(nextToken)].isWord())
            ++nextToken;
        EXPECT_EQ(sentence.tokens.lower, nextToken) << sentence.id().toStdString();
        nextToken = sentence.tokens.upper;
        // Holds for each sentence's last token, also where a heading or a block ends without
        // punctuation.
        EXPECT_TRUE(plan.tokens[size_t(nextToken - 1)].endsSentence);
    }
    // Sections, unlike sentences, cover cards too, so their token ranges must join without any
    // skipping, from 0 to the token count.
    int start = 0;
    for (const auto& section : plan.sections) {
        EXPECT_EQ(section.tokens.lower, start);
        start = section.tokens.upper;
    }
    EXPECT_EQ(start, int(plan.tokens.size()));
}
