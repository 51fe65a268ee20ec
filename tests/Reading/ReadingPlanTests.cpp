/*
 * Checks how a plan turns blocks into tokens, sentences and sections, and how these are looked up
 * again. Ranges of characters count from the start of their block, while token and sentence
 * indexes run through the whole document. The tests cover the texts and how long they last, cards,
 * marks, ids, labels, claims that reshape sentences, and hashes. Most build a small document with
 * the shared helpers and read the plan's fields; the last compares a long document with each of
 * its blocks planned alone.
 */
#include "Reading/ReadingPlan.h"
#include "ReadingPlanTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

using namespace lumera;
using namespace lumera::PlanTest;
using Kind = ReadingPlan::Token::Kind;

TEST(ReadingPlan, WordsAndSentencesOfOneParagraph) {
    const auto built = plan(document({paragraph("Hello world. Again")}));

    ASSERT_EQ(built.tokens.size(), 3u);
    // Each pair is a start and a length. "world." starts at 6 and takes its full stop with it, for
    // 6 characters; the space at 12 belongs to no token.
    const TextRange ranges[] = {{0, 5}, {6, 6}, {13, 5}};
    const char* texts[] = {"Hello", "world.", "Again"};
    for (int i = 0; i < 3; ++i) {
        const auto& token = built.tokens[size_t(i)];
        EXPECT_EQ(built.text(token).toString(), texts[i]);
        EXPECT_EQ(token.range, ranges[i]);
        EXPECT_EQ(token.kind, Kind::word);
        EXPECT_EQ(token.startsBlock, i == 0);
        EXPECT_EQ(token.endsBlock, i == 2);
        // "Again" ends a sentence without a full stop, because the end of the block ends it.
        EXPECT_EQ(token.endsSentence, i != 0);
        EXPECT_EQ(built.sentenceOf(i), i < 2 ? 0 : 1);
    }
    ASSERT_EQ(built.sentences.size(), 2u);
    EXPECT_EQ(built.sentences[0].id(), "s1");
    EXPECT_EQ(built.text(built.sentences[0]), "Hello world.");
    // The range runs to 13 and so includes the space after the full stop, while the text leaves it
    // out. The next sentence starts at 13, with no gap.
    EXPECT_EQ(built.sentences[0].range, (TextRange{0, 13}));
    EXPECT_EQ(built.sentences[0].tokens, (IndexRange{0, 2}));
    EXPECT_EQ(built.sentences[1].id(), "s2");
    EXPECT_EQ(built.text(built.sentences[1]), "Again");
    EXPECT_EQ(built.sentences[1].range, (TextRange{13, 5}));
    EXPECT_EQ(built.sentences[1].tokens, (IndexRange{2, 3}));
    EXPECT_EQ(built.wordCount(), 3);
    EXPECT_EQ(built.blockTokens.at("b1"), (IndexRange{0, 3}));
}

TEST(ReadingPlan, SentencesTileTheBlockAndAreTrimmed) {
    // Leading space joins the first sentence; a line break ends a sentence; new lines are
    // trimmed from the sentence's text but stay in its range.
    const QString text = "  First one here.\nSecond\r\nThird.  ";
    const auto built = plan(document({paragraph(text), paragraph("Next block.")}));

    ASSERT_EQ(built.sentences.size(), 4u);
    const char* texts[] = {"First one here.", "Second", "Third.", "Next block."};
    // Tracks where the next sentence must start. The ranges end at 18, 26 and 34: "Second" keeps
    // its carriage return and line feed, and the last range keeps the two closing spaces.
    qsizetype expectedStart = 0;
    for (int s = 0; s < 3; ++s) {
        const auto& sentence = built.sentences[size_t(s)];
        EXPECT_EQ(built.text(sentence), texts[s]);
        EXPECT_EQ(sentence.block, 0);
        EXPECT_EQ(sentence.range.location, expectedStart);
        expectedStart = sentence.range.end();
    }
    EXPECT_EQ(expectedStart, text.size());
    EXPECT_EQ(built.text(built.sentences[3]), texts[3]);
    EXPECT_EQ(built.sentences[3].id(), "s4");
    // The location starts again from 0 in the second block, while the id carries on from the
    // first.
    EXPECT_EQ(built.sentences[3].range.location, 0);
}

// A sentence's text is read from its block's text when asked: each is its span of the block
// trimmed of white space and new lines, and views the block's characters rather than a copy.
TEST(ReadingPlan, SentenceTextsAreTheTrimmedSpansOfTheirBlocks) {
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        std::vector<std::pair<int, QString>> sentences; // block and text
    };
    // In the last row the table takes block index 1, so the sentence after it belongs to block 2,
    // although it is only the second sentence.
    const Case cases[] = {
        {"one sentence, the whole block", {paragraph("Alone here.")}, {{0, "Alone here."}}},
        {"spaces and new lines at both ends",
         {paragraph("  \n Spaced out. \n\n"), paragraph("\tTabbed in.\r\n")},
         {{0, "Spaced out."}, {1, "Tabbed in."}}},
        {"separators beyond ASCII", {paragraph("\u3000Wide space.\u00A0")}, {{0, "Wide space."}}},
        {"several in a block",
         {paragraph(" One. Two two.\nThree\r\n")},
         {{0, "One."}, {0, "Two two."}, {0, "Three"}}},
        {"a card between blocks",
         {paragraph("Before it. "), table({{"a"}}), paragraph("\nAfter it.")},
         {{0, "Before it."}, {2, "After it."}}},
    };
    for (const Case& c : cases) {
        const auto built = plan(document(c.blocks));
        ASSERT_EQ(built.sentences.size(), c.sentences.size()) << c.name;
        for (size_t s = 0; s < c.sentences.size(); ++s) {
            const auto& sentence = built.sentences[s];
            const QString said = built.text(sentence);
            const QString& whole = built.blockTexts[size_t(sentence.block)];
            EXPECT_EQ(sentence.block, c.sentences[s].first) << c.name;
            EXPECT_EQ(said, c.sentences[s].second) << c.name;
            // Compares addresses, not characters: the text must begin and end inside its own span
            // of the block's buffer. An equal string with storage of its own would pass the checks
            // above and fail this one.
            EXPECT_TRUE(said.constData() >= whole.constData() + sentence.range.location &&
                        said.constData() + said.size() <= whole.constData() + sentence.range.end())
                << c.name << ": " << s;
        }
    }
}

TEST(ReadingPlan, NothingToReadGivesAnEmptyPlan) {
    // No blocks, blocks without text, and blocks of white space alone, including a no-break space
    // in a heading, must end alike: with no token, and so no section.
    const Document documents[] = {
        document({}),
        document({separator(), separator()}),
        document({paragraph(""), paragraph(" \n\t "), heading(1, "\u00A0")}),
    };
    for (const Document& empty : documents) {
        const auto built = plan(empty);
        EXPECT_TRUE(built.tokens.empty());
        EXPECT_TRUE(built.sentences.empty());
        EXPECT_TRUE(built.sections.empty());
        EXPECT_TRUE(built.blockTokens.empty());
        EXPECT_EQ(built.wordCount(), 0);
        // An index outside the tokens otherwise falls back to the last section. Here there is no
        // last section, so the result is null and a caller must check for it.
        for (int index : {-1, 0, 1})
            EXPECT_EQ(built.section(index), nullptr);
    }
}

TEST(ReadingPlan, CardsOnlyMakeOneUntitledSection) {
    const auto built = plan(document({table({{"a", "b"}}), separator(), table({{"c"}, {"d"}})}));

    ASSERT_EQ(built.tokens.size(), 2u);
    for (const auto& card : built.tokens) {
        EXPECT_EQ(card.kind, Kind::card);
        // A card belongs to no sentence, so sentenceOf() gives nothing, even though the card
        // itself is marked as ending one.
        EXPECT_FALSE(built.sentenceOf(built.indexOf(card)));
        EXPECT_TRUE(built.marks(card).isEmpty());
        EXPECT_TRUE(card.startsBlock && card.endsSentence && card.endsBlock);
        // A card's range is empty: its text is a label made for it, not a span of its block's
        // text.
        EXPECT_EQ(card.range, (TextRange{0, 0}));
    }
    EXPECT_EQ(built.text(built.tokens[0]).toString(), "Table \u00B7 1 rows");
    // The separator takes block index 1 but gives no token, so the second token belongs to block 2
    // and "b2" has no entry in blockTokens.
    EXPECT_EQ(built.tokens[1].block, 2);
    EXPECT_EQ(built.blockTokens.at("b3"), (IndexRange{1, 2}));
    EXPECT_FALSE(built.blockTokens.contains("b2"));
    EXPECT_TRUE(built.sentences.empty());
    EXPECT_EQ(built.wordCount(), 0);
    ASSERT_EQ(built.sections.size(), 1u);
    const auto& section = built.sections[0];
    EXPECT_EQ(section.wordCount, 0);
    EXPECT_EQ(section.sentences, (IndexRange{0, 0}));
    // The block range spans all three blocks, the separator between the cards among them.
    EXPECT_EQ(section.blocks, (IndexRange{0, 3}));
    EXPECT_FALSE(section.title);
    // With neither a title nor a word to quote, the label falls back to the section's number,
    // counted from 1.
    EXPECT_EQ(built.label(section, 6), "Section 1");
}

TEST(ReadingPlan, CardLabels) {
    Block code = block(Block::Kind::code("python"), "print(1)");
    Block image = block(Block::Kind::image("A red barn"));
    struct Case {
        Block block;
        QString label;
    };
    // The row count takes in the header row and rows without cells, and "rows" stays plural for
    // one. A code block without a language is plain "Code"; with one, the language comes first.
    const Case cases[] = {
        {table({{"h"}}), "Table \u00B7 1 rows"},
        {table({{"h", "i"}, {"1", "2"}, {}}), "Table \u00B7 3 rows"},
        {table({}), "Table \u00B7 0 rows"},
        {image, "A red barn"},
        {block(Block::Kind::embed(Block::Embed::mermaid), "graph TD"), "Diagram"},
        {block(Block::Kind::embed(Block::Embed::math), "x^2"), "Math"},
        {block(Block::Kind::embed(Block::Embed::html), "<b>"), "Figure"},
        {code, "python code"},
        {block(Block::Kind::code(), "ls"), "Code"},
        {block(Block::Kind::code(""), "ls"), " code"},
        {paragraph("Plain words"), "Plain words"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.block.cardLabel(), c.label) << c.label.toStdString();
}

// A token's words view the plan's own copy of its block's text: they must outlive the
// document it was built from and the plan itself, in a copy or a move.
TEST(ReadingPlan, WordsLastAsLongAsAPlanOrItsCopy) {
    std::optional<ReadingPlan> copied, moved;
    {
        Block joined = block(Block::Kind::paragraph());
        // Run is qualified because a test body is a member of a class derived from testing::Test,
        // whose own member Run would be found first.
        joined.runs = {lumera::Run{"Joined ", Marks::strong}, lumera::Run{"from runs."}};
        std::optional<ReadingPlan> built = plan(document({joined, table({{"a"}}), paragraph("Plain one.")}));
        copied = *built;
        moved = std::move(*built);
        // Destroys the original plan. The document went with the statement that built it, so the
        // words read below can rest only on what the copy and the moved plan hold.
        built.reset();
    }
    for (const ReadingPlan* each : {&*copied, &*moved}) {
        QStringList words;
        for (const ReadingPlan::Token& token : each->tokens)
            words.push_back(each->text(token).toString());
        EXPECT_EQ(words.join(u'|'), QStringLiteral("Joined|from|runs.|Table \u00B7 1 rows|Plain|one."));
    }
    // Dropping the copy as well shows that the moved plan does not depend on it.
    copied.reset();
    EXPECT_EQ(moved->text(moved->tokens.back()), u"one.");
}

TEST(ReadingPlan, SentencesShareTheirBlocksTextAndOutliveThePlan) {
    // Declared outside the inner scope so that they outlive the plan and its block texts.
    QString first, last;
    {
        Block joined = block(Block::Kind::paragraph());
        joined.runs = {lumera::Run{"  Joined ", Marks::strong}, lumera::Run{"from runs. Then more.\n"}};
        const ReadingPlan built = plan(document({joined, paragraph("Plain one.")}));
        ASSERT_EQ(built.sentences.size(), 3u);
        for (const ReadingPlan::Sentence& sentence : built.sentences) {
            const QString& text = built.blockTexts[size_t(sentence.block)];
            const QString said = built.text(sentence);
            const QChar* at = said.constData();
            // The bounds are those of the whole block, enough to show that the characters are
            // shared and not copied.
            EXPECT_TRUE(at >= text.constData() &&
                        at + said.size() <= text.constData() + text.size())
                << sentence.id().toStdString();
        }
        first = built.text(built.sentences[0]);
        last = built.text(built.sentences[2]);
        // Changing a sentence's text changes no other holder of the characters.
        QString changed = built.text(built.sentences[1]);
        // QString copies on write: the first change gives this string a buffer of its own, so the
        // plan's sentence and its block keep their characters.
        changed.append(u'!');
        changed[0] = u'X';
        EXPECT_EQ(changed, u"Xhen more.!");
        EXPECT_EQ(built.text(built.sentences[1]), u"Then more.");
        EXPECT_EQ(built.blockTexts[0], u"  Joined from runs. Then more.\n");
    }
    EXPECT_EQ(first, u"Joined from runs.");
    EXPECT_EQ(last, u"Plain one.");
    // The plan is gone by now, so this string must be able to grow without touching storage that
    // has been released.
    first.append(u" And on.");
    EXPECT_EQ(first, u"Joined from runs. And on.");
}

TEST(ReadingPlan, WordMarksAreTheUnionOfItsCharacters) {
    Block mixed = block(Block::Kind::paragraph());
    // The runs join to "bold italic plain", with both run borders inside words. "bold" takes
    // strong from "bo" and emphasis from "ld"; "italic" takes emphasis from "it" and nothing from
    // "alic".
    mixed.runs = {lumera::Run{"bo", Marks::strong}, lumera::Run{"ld it", Marks::emphasis},
                  lumera::Run{"alic plain"}};
    const auto built = plan(document({mixed}));

    ASSERT_EQ(built.tokens.size(), 3u);
    EXPECT_EQ(built.text(built.tokens[0]).toString(), "bold");
    EXPECT_EQ(built.marks(0), (Marks{Marks::strong, Marks::emphasis}));
    EXPECT_EQ(built.text(built.tokens[1]).toString(), "italic");
    EXPECT_EQ(built.marks(1), Marks::emphasis);
    EXPECT_TRUE(built.marks(2).isEmpty());
    // Marks are stored only for words that have some, so marks(2) must cope with a token that has
    // no entry.
    EXPECT_EQ(built.markedTokens.size(), 2u) << "a word without marks holds no room for them";
}

TEST(ReadingPlan, HeadingsAndListsAreReadWordByWord) {
    const auto built =
        plan(document({heading(2, "A Title"), block(Block::Kind::listItem(0, 1), "One item."),
                       block(Block::Kind::quote(), "Quoted.")}));
    // The heading and the list item give two words each and the quote one. Kinds of block that
    // read as text become words, not a single card.
    ASSERT_EQ(built.tokens.size(), 5u);
    for (const auto& token : built.tokens)
        EXPECT_EQ(token.kind, Kind::word);
    // The heading has no full stop and still forms a sentence of its own, since no sentence runs
    // on into the next block.
    ASSERT_EQ(built.sentences.size(), 3u);
    EXPECT_EQ(built.text(built.sentences[0]), "A Title");
    EXPECT_EQ(built.sentences[2].block, 2);
}

TEST(ReadingPlan, SentenceById) {
    const auto built = plan(document({paragraph("One. Two. Three.")}));
    ASSERT_EQ(built.sentences.size(), 3u);
    struct Case {
        const char* id;
        int index; // -1: absent
    };
    // An id is a lower-case "s" and a number counted from 1, so "s3" has index 2. A plus sign and
    // leading zeros are accepted; zero, a minus sign, spaces, trailing letters and numbers too
    // large to hold are not.
    const Case cases[] = {
        {"s1", 0},   {"s3", 2},
        {"s+2", 1},  {"s01", 0},
        {"s0", -1},  {"s4", -1},
        {"s", -1},   {"x3", -1},
        {"S1", -1},  {"s-1", -1},
        {"s 1", -1}, {"s1 ", -1},
        {"s1a", -1}, {"s99999999999999999999", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        const auto* found = built.sentence(c.id);
        if (c.index < 0) {
            EXPECT_EQ(found, nullptr) << c.id;
        } else {
            // An assertion, not an expectation, because the next line reads through the pointer.
            ASSERT_NE(found, nullptr) << c.id;
            EXPECT_EQ(found->index, c.index) << c.id;
        }
    }
}

TEST(ReadingPlan, SectionContainingBisectsAndFallsBackToTheLast) {
    const auto built = plan(paragraphs({400, 300, 500, 300, 200}));
    // 400 + 300 and 500 + 300 each pass the target size and the last 200 words stand alone, so the
    // sections end at 700, 1500 and 1700.
    ASSERT_GE(built.sections.size(), 3u);
    for (const auto& section : built.sections)
        for (int token : {section.tokens.lower, section.tokens.upper - 1})
            EXPECT_EQ(built.section(token)->index, section.index) << token;
    const int count = int(built.tokens.size());
    // Indexes before the start also give the last section, not the first.
    for (int outside : {-1, count, count + 5, -1000})
        EXPECT_EQ(built.section(outside)->index, built.sections.back().index) << outside;
}

TEST(ReadingPlan, LabelOfASection) {
    const auto tenWords =
        plan(document({paragraph("one two three four five six seven eight nine ten")}));
    const auto& section = tenWords.sections.at(0);
    // The ellipsis appears only when words are left out: ten words at a limit of 6 get one, at a
    // limit of 10 they do not, and at 0 nothing else remains.
    EXPECT_EQ(tenWords.label(section, 6), "one two three four five six\u2026");
    EXPECT_EQ(tenWords.label(section, 10), "one two three four five six seven eight nine ten");
    EXPECT_EQ(tenWords.label(section, 0), "\u2026");

    const auto sixWords =
        plan(document({table({{"x"}}), paragraph("one two three four five six")}));
    // The card before the paragraph is not counted or quoted: the section has seven tokens but six
    // words, which just fit the limit.
    EXPECT_EQ(sixWords.label(sixWords.sections.at(0), 6), "one two three four five six");

    ReadingPlan::Section titled = section;
    // The title is optional, and one that is set wins over the opening words even when it holds no
    // characters.
    titled.title = QString();
    EXPECT_EQ(tenWords.label(titled, 6), "");
    titled.title = "Named";
    EXPECT_EQ(tenWords.label(titled, 6), "Named");
}

TEST(ReadingPlan, ParagraphsOfASectionThatBeginsInsideABlock) {
    // One 1,000-word block is cut at the first sentence end past 900 words, so the second
    // section starts in the middle of it.
    const auto built = plan(document({paragraph(prose(1000)), paragraph(prose(200))}));
    // The cut falls at 900 words, after 45 sentences. The 100 words left join the next 200 in the
    // second section.
    ASSERT_EQ(built.sections.size(), 2u);

    const auto first = built.paragraphs(built.sections[0]);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].opens);
    EXPECT_EQ(first[0].block, 0);

    const auto second = built.paragraphs(built.sections[1]);
    ASSERT_EQ(second.size(), 2u);
    // The first paragraph here continues block 0, so it does not open it. Without this flag the
    // rest of a block would look like a new paragraph.
    EXPECT_FALSE(second[0].opens);
    EXPECT_EQ(second[0].block, 0);
    EXPECT_EQ(second[0].sentences.lower, built.sections[1].sentences.lower);
    EXPECT_TRUE(second[1].opens);
    EXPECT_EQ(second[1].block, 1);
    // 200 words in sentences of 20 make 10.
    EXPECT_EQ(second[1].sentences.count(), 10);
    EXPECT_EQ(second[1].sentences.upper, int(built.sentences.size()));

    // A section made by default has no sentences and must give no paragraphs.
    ReadingPlan::Section noSentences;
    EXPECT_TRUE(built.paragraphs(noSentences).empty());
}

TEST(ReadingPlan, SectionInitKeepsOneIdeaSentencePerKeyIdea) {
    // Three ideas with one sentence are filled up with empty entries, and in the second case two
    // surplus sentences are cut off. Entry i of ideaSentences therefore belongs to entry i of
    // keyIdeas.
    const ReadingPlan::Section shorter(0, {}, {0, 1}, {0, 1}, 1, {0, 1}, {"a", "b", "c"}, {4}, {},
                                       {}, {});
    EXPECT_EQ(shorter.ideaSentences,
              (std::vector<std::optional<int>>{4, std::nullopt, std::nullopt}));
    const ReadingPlan::Section longer(0, {}, {0, 1}, {0, 1}, 1, {0, 1}, {"a"}, {1, 2, 3}, {}, {},
                                      {});
    EXPECT_EQ(longer.ideaSentences, (std::vector<std::optional<int>>{1}));
}

TEST(ReadingPlan, ClaimedTextsAreTheSentencesOfTheirBlock) {
    // "Alpha beta. Gamma delta. Epsilon zeta. Eta." — claims on the second and fourth
    // sentences only, given out of order, and a row claim that is passed over.
    Document doc = document({paragraph("Alpha beta. Gamma delta. Epsilon zeta. Eta."),
                             paragraph("Other block. Two sentences.")});
    // Each text claim gives a start and a length. "Gamma delta." covers 12 to 24 and "Eta." 39 to
    // 43, so c1 comes first in the list but last in the text.
    doc.claims = std::vector<Claim>{
        {"c1", Claim::Anchor::text("b1", 39, 4), false, {}},
        {"c2", Claim::Anchor::text("b1", 12, 12), false, {}},
        {"c3", Claim::Anchor::row("b2", 0), false, {}},
    };
    const auto built = plan(doc);

    // «Alpha beta.» lies before the first claimed range and joins its sentence; «Epsilon
    // zeta.» lies between the claims and starts the sentence of the next claim.
    ASSERT_EQ(built.sentences.size(), 4u);
    const struct {
        const char* text;
        TextRange range;
        IndexRange tokens;
    } expected[] = {
        {"Alpha beta. Gamma delta.", {0, 25}, {0, 4}},
        {"Epsilon zeta. Eta.", {25, 18}, {4, 7}},
    };
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(built.text(built.sentences[size_t(s)]), expected[s].text);
        EXPECT_EQ(built.sentences[size_t(s)].range, expected[s].range);
        EXPECT_EQ(built.sentences[size_t(s)].tokens, expected[s].tokens);
    }
    EXPECT_TRUE(built.tokens[3].endsSentence);
    // "beta." ends with a full stop but no longer ends a sentence, since the claims and not the
    // punctuation decide in this block.
    EXPECT_FALSE(built.tokens[1].endsSentence);
    // The block without text claims keeps the segmenter's sentences.
    EXPECT_EQ(built.text(built.sentences[2]), "Other block.");
}

TEST(ReadingPlan, OddClaimedRangesStillTileTheBlock) {
    const QString text = "One two. Three four. Five six.";
    // The text is 30 characters long. The last set covers 6 to 16, which begins inside "two." and
    // ends inside "four.".
    const std::vector<std::vector<std::pair<qint64, qint64>>> claimSets = {
        {{0, 5}, {200, 5}},          // past the end of the text
        {{-4, 10}, {-2, 12}},        // before its start, overlapping
        {{3, 0}, {3, 0}, {25, -30}}, // empty and negative lengths
        {{6, 10}},                   // cuts words in two
    };
    for (const auto& claims : claimSets) {
        Document doc = document({paragraph(text)});
        std::vector<Claim> made;
        for (auto [start, length] : claims)
            made.push_back({"c", Claim::Anchor::text("b1", start, length), false, {}});
        doc.claims = made;
        const auto built = plan(doc);
        qsizetype at = 0;
        for (const auto& sentence : built.sentences) {
            EXPECT_EQ(sentence.range.location, at);
            at = sentence.range.end();
            for (int t = sentence.tokens.lower; t < sentence.tokens.upper; ++t) {
                const TextRange word = built.tokens[size_t(t)].range;
                // Each word must lie wholly inside the sentence that lists it, even when a claim's
                // edge falls within the word.
                EXPECT_GE(word.location, sentence.range.location);
                EXPECT_LE(word.end(), sentence.range.end());
            }
        }
        // Starting at 0, leaving no gaps and ending at the full length together show that no
        // character is lost or claimed twice.
        EXPECT_EQ(at, text.size());
    }
}

TEST(ReadingPlan, EqualRecordsHashEqually) {
    const auto first = plan(paragraphs({700, 300}));
    const auto second = plan(paragraphs({700, 300}));
    // One word more in the second paragraph is enough to make the second section a different
    // record.
    const auto other = plan(paragraphs({700, 301}));
    std::hash<ReadingPlan::Token> tokenHash;
    std::hash<ReadingPlan::Sentence> sentenceHash;
    std::hash<ReadingPlan::Section> sectionHash;
    EXPECT_EQ(tokenHash(first.tokens[5]), tokenHash(second.tokens[5]));
    EXPECT_EQ(sentenceHash(first.sentences[3]), sentenceHash(second.sentences[3]));
    EXPECT_EQ(sectionHash(first.sections[1]), sectionHash(second.sections[1]));
    // Unequal records may share a hash in general. These two checks show that the hash takes in
    // something in which the chosen records differ.
    EXPECT_NE(sectionHash(first.sections[1]), sectionHash(other.sections[1]));
    EXPECT_NE(tokenHash(first.tokens[5]), tokenHash(first.tokens[6]));
    const auto candidates = first.breakCandidates();
    EXPECT_EQ(std::hash<ReadingPlan::BreakCandidate>{}(candidates[0]),
              std::hash<ReadingPlan::BreakCandidate>{}(second.breakCandidates()[0]));
}

// A long document is tokenised in stretches side by side: its plan is still the one each
// block gives alone, in document order, with one numbering of tokens and sentences.
TEST(ReadingPlan, ALongDocumentReadsAsItsBlocksDoAlone) {
    std::vector<Block> blocks;
    for (int i = 0; i < 3000; ++i) {
        // Tables give one card and no sentence, so token and sentence counts drift apart along the
        // document. Block 0 is a table; block 1 has 3 + 4 = 7 words in two sentences.
        if (i % 97 == 0) blocks.push_back(table({{"a", "b"}}));
        else if (i % 41 == 0) blocks.push_back(heading(2, QStringLiteral("Part %1").arg(i)));
        else blocks.push_back(paragraph(QStringLiteral("Block %1 opens. ").arg(i) + prose(i % 13 + 3, 4)));
    }
    const Document long_ = document(blocks);
    const auto built = plan(long_);

    // Count the tokens and sentences of the blocks passed so far, which is how far a block's own
    // numbering is shifted in the long plan.
    size_t token = 0, sentence = 0;
    for (size_t b = 0; b < long_.blocks.size(); ++b) {
        const auto alone = plan(document({long_.blocks[b]}));
        for (const auto& expected : alone.tokens) {
            // Stops before reading past the end if the long plan has fewer tokens than its blocks
            // have alone.
            ASSERT_LT(token, built.tokens.size());
            const auto& got = built.tokens[token];
            EXPECT_EQ(got.block, int(b));
            EXPECT_EQ(built.text(got), alone.text(expected));
            EXPECT_EQ(got.range, expected.range);
            EXPECT_EQ(got.kind, expected.kind);
            EXPECT_EQ(got.endsSentence, expected.endsSentence);
            const OptionalIndex gotSentence = built.sentenceOf(int(token));
            const OptionalIndex expectedSentence = alone.sentenceOf(alone.indexOf(expected));
            // A card has no sentence in either plan, so presence is compared before the values are
            // read.
            EXPECT_EQ(gotSentence.has_value(), expectedSentence.has_value());
            if (gotSentence && expectedSentence) {
                // The sentence count moves on only after this loop, so here it is still the number
                // of sentences before this block.
                EXPECT_EQ(*gotSentence, *expectedSentence + int(sentence));
            }
            ++token;
        }
        for (const auto& expected : alone.sentences) {
            ASSERT_LT(sentence, built.sentences.size());
            const auto& got = built.sentences[sentence];
            EXPECT_EQ(got.index, int(sentence));
            EXPECT_EQ(got.id(), QStringLiteral("s%1").arg(sentence + 1));
            EXPECT_EQ(built.text(got), alone.text(expected));
            EXPECT_EQ(got.range, expected.range);
            // The token count has already passed this block, so its size is taken off again to
            // find the block's first token. For block 1 that is 8 - 7 = 1, after the card of block
            // 0.
            EXPECT_EQ(got.tokens.lower, expected.tokens.lower + int(token - alone.tokens.size()));
            EXPECT_EQ(got.tokens.count(), expected.tokens.count());
            ++sentence;
        }
        // Ends the test at the first block that differs, since a slip in the numbering would be
        // reported again for the blocks after it.
        if (::testing::Test::HasFailure()) FAIL() << "block " << b;
    }
    // The loops compare only what the single blocks give; equal totals show that the long plan has
    // nothing beyond that.
    EXPECT_EQ(token, built.tokens.size());
    EXPECT_EQ(sentence, built.sentences.size());
}
