/*
 * Checks how text is cut into words and that counting words agrees with cutting them. The wordsOf
 * helpers turn ranges back into strings, so the tables compare readable words instead of offsets.
 * White space, inline code and scripts without spaces are tried separately and then mixed. Where
 * the exact cuts inside a stretch are left open, the tests ask for a least number of words and for
 * pieces that join up to the text.
 */
#include "Model/Words.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

QStringList wordsOf(const QString& text, const std::vector<TextRange>& ranges) {
    QStringList words;
    for (TextRange range : ranges)
        words << text.mid(range.location, range.length);
    return words;
}

// Gives each UTF-16 unit an empty Marks, so the whole text counts as unmarked. The vector has to
// be as long as text.size(), which counts units and not characters.
QStringList wordsOf(const QString& text) {
    return wordsOf(text, Words::ranges(text, std::vector<Marks>(std::size_t(text.size()))));
}

QStringList wordsOf(const Block& block) {
    return wordsOf(block.text(), Words::ranges(block));
}

// Pieces of one stretch follow each other without gaps.
bool coversWithoutGaps(const std::vector<TextRange>& ranges, qsizetype from, qsizetype to) {
    // Holds where the next range has to begin. Ranges {0, 2} and {2, 4} take it from 0 to 2 to 6,
    // so they cover 0 to 6. No ranges at all cover only an empty stretch.
    qsizetype at = from;
    for (TextRange range : ranges) {
        if (range.location != at || range.length <= 0) return false;
        at = range.end();
    }
    return at == to;
}

} // namespace

TEST(Words, SplitAtWhiteSpace) {
    struct Row {
        QString text;
        QStringList words;
    };
    // The no-break space, line separator, next-line and ideographic space all end a word, while
    // the zero-width space does not. Punctuation stays on the word it touches, and an emoji
    // standing alone is a word.
    const Row rows[] = {
        {"", {}},
        {"   \n\t ", {}},
        {"two  words", {"two", "words"}},
        {"  lead and trail \n", {"lead", "and", "trail"}},
        {QString::fromUtf16(u"no\u00A0break"), {"no", "break"}},
        {QString::fromUtf16(u"zero\u200Bwidth"), {QString::fromUtf16(u"zero\u200Bwidth")}},
        {QString::fromUtf16(u"line\u2028sep\u0085next\u3000ideo"), {"line", "sep", "next", "ideo"}},
        {"end. Stop, comma; (paren)", {"end.", "Stop,", "comma;", "(paren)"}},
        {QString::fromUtf16(u"emoji \U0001F600 here"),
         {"emoji", QString::fromUtf16(u"\U0001F600"), "here"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(wordsOf(row.text), row.words) << row.text.toStdString();
}

TEST(Words, InlineCodeIsOneWord) {
    // Run is qualified because inside a test body the plain name finds the member function
    // testing::Test::Run first.
    Block block{"b1",
                Block::Kind::paragraph(),
                {lumera::Run{"Run "}, lumera::Run{"git log -p", Marks::code},
                 lumera::Run{" now", Marks::emphasis}}};
    EXPECT_EQ(wordsOf(block), (QStringList{"Run", "git log -p", "now"}));

    // Only units inside the code run are held together: the unmarked space ends the word.
    Block glued{"b1",
                Block::Kind::paragraph(),
                {lumera::Run{"a b", Marks{Marks::code, Marks::strong}}, lumera::Run{"c d"}}};
    // No white space stands between b and c, so the word runs on across the border of the two runs
    // and gives "a bc".
    EXPECT_EQ(wordsOf(glued), (QStringList{"a bc", "d"}));
}

TEST(Words, UnitMarksFollowTheRuns) {
    EXPECT_TRUE(Words::unitMarks(Block{"b1", Block::Kind::separator(), {}}).empty());
    Block block{"b1",
                Block::Kind::paragraph(),
                {lumera::Run{"ab"}, lumera::Run{"c\U0001F600", Marks::code},
                 lumera::Run{"d", Marks::strong}}};
    // The emoji takes two UTF-16 units, so the code run yields three entries and the block 2 + 3 +
    // 1 = 6.
    const std::vector<Marks> expected{Marks{},     Marks{},     Marks::code,
                                      Marks::code, Marks::code, Marks::strong};
    EXPECT_EQ(Words::unitMarks(block), expected);
}

TEST(Words, ScriptsWithoutSpacesAreSegmented) {
    const QString japanese = QString::fromUtf16(u"私は東京に住んでいます。");
    const auto ranges = Words::ranges(japanese, std::vector<Marks>(std::size_t(japanese.size())));
    const QStringList words = wordsOf(japanese, ranges);
    // The text has no white space, so three words can only come from segmentation. The exact cuts
    // are left open.
    EXPECT_GE(words.size(), 3) << words.join('|').toStdString();
    EXPECT_TRUE(coversWithoutGaps(ranges, 0, japanese.size()));
    EXPECT_TRUE(words.last().endsWith(QString::fromUtf16(u"す。")))
        << words.join('|').toStdString();

    const QString thai = QString::fromUtf16(u"สวัสดีครับ ภาษาไทย");
    // The one space would give two words by itself; a third shows that a stretch was cut further.
    EXPECT_GE(wordsOf(thai).size(), 3) << wordsOf(thai).join('|').toStdString();
}

TEST(Words, OpeningPunctuationGoesWithTheNextWord) {
    const QString text = QString::fromUtf16(u"彼は「東京」と言った");
    const QStringList words = wordsOf(text);
    const auto opening = std::find_if(words.begin(), words.end(), [](const QString& word) {
        return word.startsWith(QChar(u'「'));
    });
    // Stops the test here when no word opens with the bracket, because the lines below dereference
    // the iterator.
    ASSERT_NE(opening, words.end()) << words.join('|').toStdString();
    EXPECT_TRUE(opening->startsWith(QString::fromUtf16(u"「東京")))
        << words.join('|').toStdString();
    // The closing bracket stays with the word before it.
    EXPECT_TRUE(opening->endsWith(QChar(u'」'))) << words.join('|').toStdString();
    // The text holds no white space, so the joined words must give it back with nothing lost or
    // repeated.
    EXPECT_EQ(words.join(""), text);
}

TEST(Words, MixedStretchesAreSegmentedAsAWhole) {
    const QString text = QString::fromUtf16(u"see iPhone中文 now");
    const auto ranges = Words::ranges(text, std::vector<Marks>(std::size_t(text.size())));
    const QStringList words = wordsOf(text, ranges);
    EXPECT_EQ(words.first(), "see");
    EXPECT_EQ(words.last(), "now");
    EXPECT_EQ(words.mid(1, words.size() - 2).join(""), QString::fromUtf16(u"iPhone中文"));
    // Besides "see" and "now" there must be two more words, so the middle stretch was cut at least
    // once.
    EXPECT_GE(words.size(), 4) << words.join('|').toStdString();
}

TEST(Words, NothingToTokenizeStaysOneWord) {
    // Punctuation alone, or a lone length mark, must come back as one word rather than vanish.
    EXPECT_EQ(wordsOf(QString::fromUtf16(u"「。」")), QStringList{QString::fromUtf16(u"「。」")});
    EXPECT_EQ(wordsOf(QString::fromUtf16(u"ー")), QStringList{QString::fromUtf16(u"ー")});
}

TEST(Words, CodeInScriptsWithoutSpacesIsNotCut) {
    const QString code = QString::fromUtf16(u"東京都");
    Block block{"b1",
                Block::Kind::paragraph(),
                {lumera::Run{QString::fromUtf16(u"私は")}, lumera::Run{code, Marks::code}}};
    // Segmentation could part 東京 from 都, but the code run has to end the last word whole. Whether
    // 私は is joined to it is left open.
    const QStringList words = wordsOf(block);
    EXPECT_TRUE(words.last().endsWith(code)) << words.join('|').toStdString();
}

// Counted without making the words, a block comes to as many as its words' ranges, however
// its runs cut its text.
TEST(Words, CountIsTheNumberOfTheWords) {
    using lumera::Run;
    struct Row {
        const char* name;
        std::vector<Run> runs;
    };
    // Several rows put a run border where counting run by run would go wrong: "hyph" and "enated"
    // are one word, and the spaces on both sides of the border in "one " and " two" must not add
    // an empty one.
    const Row rows[] = {
        {"nothing", {}},
        {"white space only", {Run{" \t\n"}, Run{"  "}}},
        {"a word across runs", {Run{"hyph"}, Run{"enated", Marks::strong}, Run{" and"}}},
        {"runs cut at spaces", {Run{"one "}, Run{" two"}, Run{" "}, Run{"three"}}},
        {"an empty run between", {Run{"one"}, Run{""}, Run{"two three"}}},
        {"no-break and ideographic spaces",
         {Run{QString::fromUtf16(u"no\u00A0break\u3000here\u2028now")}}},
        {"emoji and accents", {Run{QString::fromUtf16(u"caf\u00E9 \U0001F600 na\u0308ive")}}},
        {"inline code holding spaces", {Run{"Run "}, Run{"git log -p", Marks::code}, Run{" now"}}},
        {"an empty code run", {Run{"a b"}, Run{"", Marks::code}, Run{" c"}}},
        {"Japanese inside a run", {Run{"see "}, Run{QString::fromUtf16(u"私は東京に住んでいます")}}},
        {"Thai after prose", {Run{QString::fromUtf16(u"hello สวัสดีครับ ภาษาไทย")}}},
    };
    for (const Row& row : rows) {
        const Block block{"b1", Block::Kind::paragraph(), row.runs};
        // The ranges serve as the expected count, so the Japanese and Thai rows hold wherever the
        // segmenter cuts.
        EXPECT_EQ(Words::count(block), int(Words::ranges(block).size())) << row.name;
    }
}
