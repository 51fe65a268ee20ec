/*
 * Builds small documents in memory and checks how BookOutline cuts them into parts, chapters,
 * sections and sittings. Tests about headings go through Book, which turns its blocks into a
 * ReadingPlan and hands that to fromHeadings. Tests about lookups and sittings use madeOutline
 * instead, which fills the outline by hand so that token and word numbers are easy to follow.
 * Token ranges are half-open: the lower end belongs to the range, the upper end is where the next
 * one starts. The expected counts depend on each heading word being a token too, so changing a
 * title's length shifts the numbers.
 */
#include "Reading/BookOutline.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// A document written heading by heading; `text(n)` adds a paragraph of n words. Headings
// are read word by word too, so their words count.
class Book {
public:
    // A heading, then a paragraph of `words` words when there are any.
    Book& heading(int level, const QString& title, int words = 0) {
        // With no words the paragraph is left out altogether, since text(0) would still append a
        // block with an empty run.
        add(Block::Kind::heading(level), title);
        return words > 0 ? text(words) : *this;
    }
    Book& text(int words) {
        QString text;
        // The first word takes one character and each later one two, so n words need 2n - 1 and a
        // single reservation is enough even for thousands of words.
        text.reserve(words * 2);
        for (int i = 0; i < words; ++i)
            text += i == 0 ? QStringLiteral("w") : QStringLiteral(" w");
        return add(Block::Kind::paragraph(), text);
    }
    // A code block becomes a single token that counts no words, which lets a test pull token and
    // word positions apart.
    Book& card() { return add(Block::Kind::code(), QStringLiteral("ls")); }

    // Copies the blocks into the document, so the same Book can be planned again or extended
    // afterwards.
    ReadingPlan plan() const {
        Document document;
        document.blocks = blocks;
        return ReadingPlan(document, ReadingPlan::Options{}, false);
    }
    // Goes through fromHeadings because BookOutline::of also demands a minimum length, which these
    // short documents don't reach. The plan is a temporary, gone once this returns, so the tests
    // read only what the outline itself holds.
    std::optional<BookOutline> outline() const { return BookOutline::fromHeadings(plan()); }

private:
    std::vector<Block> blocks;

    Book& add(Block::Kind kind, const QString& text) {
        // Ids count up from the blocks already there, b1, b2 and so on, so they stay unique within
        // a Book as long as blocks are only appended here.
        Block block{QStringLiteral("b%1").arg(blocks.size() + 1), std::move(kind), {}, {}, {}, {}};
        block.runs.push_back(Run{text, {}, {}});
        blocks.push_back(std::move(block));
        return *this;
    }
};

// The part of a chapter that heading rules decide, without its token range, so an expectation can
// list whole outlines briefly. An empty number means an unnumbered chapter and an empty part one
// outside any part.
struct ChapterSummary {
    std::optional<int> number;
    QString title;
    std::optional<int> part;
    friend bool operator==(const ChapterSummary&, const ChapterSummary&) = default;
    // GoogleTest uses this to print a mismatch in readable form: {4, "Chapter 4", {}} appears as
    // "4 Chapter 4 part -".
    friend std::ostream& operator<<(std::ostream& out, const ChapterSummary& c) {
        return out << (c.number ? std::to_string(*c.number) : "-") << " " << c.title.toStdString()
                   << " part " << (c.part ? std::to_string(*c.part) : "-");
    }
};

std::vector<ChapterSummary> summary(const BookOutline& outline) {
    std::vector<ChapterSummary> result;
    for (const auto& chapter : outline.chapters)
        result.push_back({chapter.number, chapter.title, chapter.part});
    return result;
}

std::vector<QString> sectionTitles(const BookOutline::Chapter& chapter) {
    std::vector<QString> titles;
    for (const auto& section : chapter.sections)
        titles.push_back(section.title);
    return titles;
}

// Chapters and sections as every tokens a word, given each chapter's section sizes.
BookOutline madeOutline(const std::vector<std::vector<int>>& chapterSections) {
    BookOutline outline;
    // Runs on across chapters and is not reset, so the ranges tile without gaps. {{10, 20}, {30}}
    // gives sections [0, 10), [10, 30) and [30, 60), in chapters [0, 30) and [30, 60).
    int token = 0;
    for (const auto& sizes : chapterSections) {
        BookOutline::Chapter chapter;
        chapter.index = static_cast<int>(outline.chapters.size());
        chapter.tokens.lower = token;
        for (int size : sizes) {
            // Taken before the push, so it is the section's position within its own chapter and
            // starts again at 0 in the next one.
            const int index = static_cast<int>(chapter.sections.size());
            chapter.sections.push_back({index, QString(), {token, token + size}, size});
            token += size;
        }
        chapter.tokens.upper = token;
        chapter.wordCount = chapter.tokens.count();
        outline.chapters.push_back(chapter);
    }
    // Only the ranges and this total are filled in, no word count per token. The lookups then take
    // every token for one word, so wordsBefore(25) is 25.
    outline.tokenCount = token;
    return outline;
}

using Item = BookOutline::Sitting::Item;

} // namespace

// The title must open with the word "chapter" in any case, followed by a number that stands on its
// own. What follows the number, trimmed and without its separator, becomes the title; when nothing
// is left, the title is rebuilt with the decimal number, so "Chapter XC" becomes "Chapter 90".
TEST(BookOutline, ChapterNumbersAreDecimalOrRoman) {
    using Result = std::optional<std::pair<int, QString>>;
    struct Case {
        const char* title;
        Result result;
    };
    // Roman numerals are read with subtraction: xlii is 40 + 2. In the long row of I's before X,
    // the ones taken away use up the ten, and zero is no chapter number.
    const Case cases[] = {
        {"Chapter IV: The Storm", std::pair{4, QString("The Storm")}},
        {"CHAPTER 12.", std::pair{12, QString("Chapter 12")}},
        {"chapter xlii The End", std::pair{42, QString("The End")}},
        {"Chapter XC", std::pair{90, QString("Chapter 90")}},
        {"Chapter 7 \t", std::pair{7, QString("Chapter 7")}},
        {"Chapter 3:  A Bridge ", std::pair{3, QString("A Bridge")}},
        {"Chapter One", std::nullopt},
        {"Chapter 1a", std::nullopt},
        {"Chapters 2", std::nullopt},
        {"The Chapter 2", std::nullopt},
        {"Chapter IIIIIIIIIIX", std::nullopt}, // reads as 0
        {"Chapter", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BookOutline::chapterNumber(QString::fromUtf8(c.title)), c.result) << c.title;
}

TEST(BookOutline, NeedsFifteenThousandWords) {
    // Two headings of one word each, and the rest in paragraphs.
    const auto plan = [](int words) {
        // Each half gives up one word for its heading, so the total is exact for odd counts too:
        // 14,999 splits into paragraphs of 7,498 and 7,499 words, plus two heading words.
        return Book()
            .heading(1, "Alpha")
            .text(words / 2 - 1)
            .heading(1, "Beta")
            .text(words - words / 2 - 1)
            .plan();
    };
    const ReadingPlan tooShort = plan(BookOutline::minWords - 1);
    // Pins the constant as well as the helper: if minWords changed, this would stop the test
    // before the checks below could pass for the wrong reason.
    ASSERT_EQ(tooShort.wordCount(), 14'999);
    EXPECT_FALSE(BookOutline::of(tooShort));
    // The same plan does give an outline here, so the refusal above comes from the length alone
    // and not from the headings.
    EXPECT_TRUE(BookOutline::fromHeadings(tooShort));

    const auto outline = BookOutline::of(plan(BookOutline::minWords));
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->wordCount(), 15'000);
    EXPECT_EQ(outline->chapters.size(), 2u);
}

TEST(BookOutline, HeadingsWithoutNumbersAreNumberedByPosition) {
    const auto outline = Book()
                             .text(5)
                             .heading(1, "Alpha", 10)
                             .heading(1, "  Beta\n", 10)
                             .heading(1, " ", 3)
                             .heading(1, "Gamma", 10)
                             .outline();
    ASSERT_TRUE(outline);
    EXPECT_EQ(summary(*outline),
              (std::vector<ChapterSummary>{{1, "Alpha", {}}, {2, "Beta", {}}, {3, "Gamma", {}}}));
    // Text before the first heading belongs to the first chapter; chapters tile the tokens.
    EXPECT_EQ(outline->chapters[0].tokens, (TokenRange{0, 16}));
    // Beta runs over the blank heading, which makes neither a chapter nor a token: 1 + 10 + 3 = 14
    // tokens from 16 to 30. Gamma adds 1 + 10 and ends at 41.
    EXPECT_EQ(outline->chapters[1].tokens, (TokenRange{16, 30}));
    EXPECT_EQ(outline->chapters[2].tokens.upper, 41);
    EXPECT_EQ(outline->chapters[1].wordCount, 14);

    // A lone heading divides nothing, and neither does plain text, so both give an empty optional
    // rather than an outline of one chapter.
    EXPECT_FALSE(Book().heading(1, "Alpha", 10).outline());
    EXPECT_FALSE(Book().text(10).outline());
}

TEST(BookOutline, ASingleTopHeadingIsTheBooksTitle) {
    const auto outline = Book()
                             .heading(1, "My Book", 20)
                             .heading(2, "Chapter 1", 20)
                             .heading(2, "Chapter 2", 20)
                             .outline();
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->parts.empty());
    EXPECT_EQ(summary(*outline),
              (std::vector<ChapterSummary>{{1, "Chapter 1", {}}, {2, "Chapter 2", {}}}));
    // The title and its 20 words are not dropped: they become the opening of Chapter 1, which
    // therefore starts at token 0 and not at its own heading.
    EXPECT_EQ(outline->chapters[0].tokens.lower, 0);
}

// Once headings carry chapter numbers, those numbers decide what a chapter is. An unnumbered
// heading before the first of them still gets a chapter, with an empty number; one that comes
// later adds no chapter and its text stays in the chapter it interrupts.
TEST(BookOutline, FrontMatterIsAChapterButLaterUnnumberedHeadingsAreNot) {
    const auto outline = Book()
                             .heading(1, "Preface", 50)
                             .heading(1, "Chapter 1", 50)
                             .heading(1, "Chapter 2", 50)
                             .heading(1, "Chapter 3", 50)
                             .heading(1, "Interlude", 50)
                             .heading(1, "Chapter 4", 50)
                             .outline();
    ASSERT_TRUE(outline);
    EXPECT_EQ(summary(*outline), (std::vector<ChapterSummary>{{{}, "Preface", {}},
                                                              {1, "Chapter 1", {}},
                                                              {2, "Chapter 2", {}},
                                                              {3, "Chapter 3", {}},
                                                              {4, "Chapter 4", {}}}));
    // The interlude stays inside chapter 3: 2 + 50 words, then 1 + 50.
    EXPECT_EQ(outline->chapters[3].wordCount, 103);
    // numbered() leaves out the preface, so its positions differ from those in chapters: its front
    // is chapters[1].
    EXPECT_EQ(outline->numbered().size(), 4u);
    EXPECT_EQ(outline->numbered().front().title, "Chapter 1");
}

TEST(BookOutline, SectionsBeforeTheFirstChapterHeadingAreAChapterNamedAfterTheFirst) {
    // A paper whose first sections came out a level deeper than its later ones.
    const auto outline = Book()
                             .heading(1, "A Paper", 20)
                             .heading(3, "1. Introduction", 400)
                             .heading(3, "2. Background", 400)
                             .heading(2, "4. Interpreting the results", 400)
                             .heading(3, "4.1 Tables", 400)
                             .heading(2, "5. Conclusion", 400)
                             .outline();
    ASSERT_TRUE(outline);
    // Numbers come from the position, not from the figures in the titles, so "4. Interpreting the
    // results" is chapter 2. The single level 1 heading is the title, level 2 makes the chapters,
    // and the two level 3 headings before them share one chapter.
    EXPECT_EQ(summary(*outline), (std::vector<ChapterSummary>{{1, "1. Introduction", {}},
                                                              {2, "4. Interpreting the results", {}},
                                                              {3, "5. Conclusion", {}}}));
    EXPECT_EQ(outline->chapters[0].tokens.lower, 0);
    EXPECT_EQ(sectionTitles(outline->chapters[0]),
              (std::vector<QString>{"1. Introduction", "2. Background"}));
    // The first sitting is named after the heading it starts at.
    const auto sitting = outline->sitting(0, 2'500, 3'200);
    ASSERT_TRUE(sitting);
    // Starting at token 0, on the paper's title, still lands in this chapter, because the title's
    // words were folded into it.
    EXPECT_EQ(outline->chapters[std::size_t(sitting->chapter)].title, "1. Introduction");

    // In numbered mode such a stretch is front matter, without a number.
    const auto numbered = Book()
                              .heading(2, "Abstract", 100)
                              .heading(1, "Chapter 1", 50)
                              .heading(1, "Chapter 2", 50)
                              .outline();
    ASSERT_TRUE(numbered);
    EXPECT_EQ(summary(*numbered), (std::vector<ChapterSummary>{{{}, "Abstract", {}},
                                                               {1, "Chapter 1", {}},
                                                               {2, "Chapter 2", {}}}));
}

TEST(BookOutline, PartHeadingsMakeLabelledParts) {
    const auto outline = Book()
                             .heading(1, "Part One: Beginnings", 400)
                             .heading(2, "Chapter 1", 20)
                             .heading(1, "BOOK ii", 20)
                             .heading(2, "Chapter 2", 20)
                             .heading(1, "Volume 3", 20)
                             .heading(2, "Chapter 3", 20)
                             .outline();
    ASSERT_TRUE(outline);
    // Each part holds its position, a label and a title. The label is normalised, with the keyword
    // capitalised and the number in upper case, so "BOOK ii" becomes "Book II". When nothing
    // follows the number, the label serves as the title too. A chapter's part field is this
    // position, counted from 0.
    const std::vector<BookOutline::Part> parts{
        {0, "Part ONE", "Beginnings"}, {1, "Book II", "Book II"}, {2, "Volume 3", "Volume 3"}};
    EXPECT_EQ(outline->parts, parts);
    // The first part's long introduction is a chapter; the others fold into their chapter.
    EXPECT_EQ(summary(*outline), (std::vector<ChapterSummary>{{{}, "Introduction", 0},
                                                              {1, "Chapter 1", 0},
                                                              {2, "Chapter 2", 1},
                                                              {3, "Chapter 3", 2}}));
    // "BOOK ii" and its 20 words, 22 in all, open Chapter 2; they must not trail at the end of
    // Chapter 1, which belongs to the part before.
    EXPECT_EQ(outline->chapters[2].tokens.lower, outline->chapters[1].tokens.upper);
}

TEST(BookOutline, AShortPartIntroductionFoldsIntoTheFirstChapter) {
    // From the part heading (3 words) to the first chapter: 296 + 3 = 299 words, then 300.
    for (const int words : {296, 297}) {
        const auto outline = Book()
                                 .heading(1, "Part One: Beginnings", words)
                                 .heading(2, "Chapter 1", 20)
                                 .heading(2, "Chapter 2", 20)
                                 .outline();
        ASSERT_TRUE(outline);
        // Restates the threshold on its own: 296 + 3 = 299 folds into Chapter 1, 297 + 3 = 300 is
        // kept as an introduction.
        const bool kept = words + 3 >= 300;
        ASSERT_EQ(outline->chapters.size(), kept ? 3u : 2u) << words;
        const auto& first = outline->chapters.front();
        EXPECT_EQ(first.title, kept ? "Introduction" : "Chapter 1");
        EXPECT_EQ(first.number, kept ? std::nullopt : std::optional<int>(1));
        EXPECT_EQ(first.part, 0);
        // Kept or folded, the introduction's words stay in the outline, so the first chapter
        // begins at token 0 both times.
        EXPECT_EQ(first.tokens.lower, 0);
    }
}

// "Part I" reads as a part label and "Epilogue" does not, although both are level 1. The epilogue
// therefore becomes a chapter itself, outside any part and without a number, and the heading below
// it turns into a section.
TEST(BookOutline, TopHeadingsThatAreNoPartsTakeTheirChaptersAsSections) {
    const auto outline = Book()
                             .heading(1, "Part I", 10)
                             .heading(2, "Alpha", 400)
                             .heading(2, "Beta", 400)
                             .heading(1, "Epilogue", 400)
                             .heading(2, "Coda", 400)
                             .outline();
    ASSERT_TRUE(outline);
    EXPECT_EQ(summary(*outline),
              (std::vector<ChapterSummary>{{1, "Alpha", 0}, {2, "Beta", 0}, {{}, "Epilogue", {}}}));
    // The epilogue's own opening has 1 + 400 words, too few for a section of its own, so it is
    // read as part of "Coda".
    EXPECT_EQ(sectionTitles(outline->chapters[2]), (std::vector<QString>{"Coda"}));
}

TEST(BookOutline, AnOpeningStretchOfAThousandWordsIsASectionOfItsOwn) {
    // From the chapter heading (1 word) to its first sub-heading: 999 words, then 1,000.
    for (const int words : {998, 999}) {
        const auto outline = Book()
                                 .heading(1, "Alpha", words)
                                 .heading(2, "One", 400)
                                 .heading(2, "Two", 400)
                                 .heading(1, "Beta", 10)
                                 .outline();
        ASSERT_TRUE(outline);
        const auto& chapter = outline->chapters.front();
        // The extra section takes the chapter's title. With 998 + 1 = 999 words the opening joins
        // "One" instead, which is why the first section starts at token 0 in both rounds.
        const auto titles = words + 1 >= 1'000 ? std::vector<QString>{"Alpha", "One", "Two"}
                                               : std::vector<QString>{"One", "Two"};
        EXPECT_EQ(sectionTitles(chapter), titles) << words;
        EXPECT_EQ(chapter.sections.front().tokens.lower, 0);
        EXPECT_EQ(chapter.sections.back().tokens.upper, chapter.tokens.upper);
        // A chapter without sub-headings still has one section, named after the chapter. The
        // minimum length does not apply to it: this one has 11 words.
        EXPECT_EQ(outline->chapters[1].sections.size(), 1u);
        EXPECT_EQ(outline->chapters[1].sections[0].title, "Beta");
    }
}

// A section under 300 words joins the one after it and takes that one's name; the last has no
// successor and joins the one before. Headings deeper than the section level make no section.
TEST(BookOutline, ShortSectionsJoinTheirNeighbours) {
    const auto outline = Book()
                             .heading(1, "Alpha")
                             .heading(2, "One", 500)
                             .heading(2, "Two", 249) // 250 words: joins Three
                             .heading(2, "Three", 500)
                             .heading(3, "Deeper", 10) // inside Three
                             .heading(2, "Four", 100)  // last and short: joins Three
                             .heading(1, "Beta", 10)
                             .outline();
    ASSERT_TRUE(outline);
    const auto& sections = outline->chapters.front().sections;
    ASSERT_EQ(sectionTitles(outline->chapters.front()), (std::vector<QString>{"One", "Three"}));
    // "Alpha" is one word and "One" has 1 + 500, so the chapter's heading goes into the first
    // section and "Two" would start at 502.
    EXPECT_EQ(sections[0].tokens, (TokenRange{0, 502}));
    EXPECT_EQ(sections[1].tokens, (TokenRange{502, outline->chapters.front().tokens.upper}));
    // Positions are counted after joining: "Three" is the third heading but the second section.
    EXPECT_EQ(sections[1].index, 1);
    // Two, Three, Deeper and Four with a heading word each, 863 words in all.
    EXPECT_EQ(sections[1].wordCount, 250 + 501 + 11 + 101);

    // Exactly the minimum stays a section.
    const auto kept = Book()
                          .heading(1, "Alpha")
                          .heading(2, "One", 500)
                          .heading(2, "Two", 299)
                          .heading(2, "Three", 500)
                          .heading(1, "Beta", 10)
                          .outline();
    ASSERT_TRUE(kept);
    // "Two" now has 1 + 299 = 300 words, so the limit is inclusive.
    EXPECT_EQ(sectionTitles(kept->chapters.front()), (std::vector<QString>{"One", "Two", "Three"}));
}

TEST(BookOutline, CardsTakeTokensButNoWords) {
    const auto outline =
        Book().heading(1, "Alpha").card().text(3).heading(1, "Beta").card().outline();
    ASSERT_TRUE(outline);
    // Heading, card, three words, heading, card: the words before each token and past the end.
    const int before[] = {0, 1, 1, 2, 3, 4, 5, 5, 5};
    for (int token = 0; token < int(std::size(before)); ++token)
        EXPECT_EQ(outline->wordsBefore(token), before[token]) << token;
    EXPECT_EQ(outline->wordCount(), 5);
    // Word spans are differences of the table above: 4 - 1 = 3 here, and 5 - 1 = 4 for tokens 2 to
    // 7 below.
    EXPECT_EQ(outline->wordsFrom(1, 5), 3);
    EXPECT_EQ(outline->wordsIn({2, 7}), 4);
    EXPECT_EQ(outline->chapters[0].wordCount, 4);
    // The range counts the card, so the second chapter has two tokens but a single word.
    EXPECT_EQ(outline->chapters[1].tokens, (TokenRange{5, 7}));
}

// Positions below 0 count as 0 and positions past the end as the end, so wordsFrom(50, 1'000) is
// 60 - 50 = 10. A span that runs backwards gives 0, not a negative count.
TEST(BookOutline, WordLookupsClampToTheTable) {
    const BookOutline outline = madeOutline({{10, 20}, {30}});
    EXPECT_EQ(outline.wordsBefore(-1), 0);
    EXPECT_EQ(outline.wordsBefore(25), 25);
    EXPECT_EQ(outline.wordsBefore(1'000), 60);
    EXPECT_EQ(outline.wordCount(), 60);
    EXPECT_EQ(outline.wordsFrom(-5, 10), 10);
    EXPECT_EQ(outline.wordsFrom(40, 10), 0);
    EXPECT_EQ(outline.wordsFrom(50, 1'000), 10);
    EXPECT_EQ(outline.wordsIn({5, 15}), 10);
    EXPECT_EQ(BookOutline().wordCount(), 0);
}

TEST(BookOutline, ChaptersAndSectionsContainingAToken) {
    const BookOutline outline = madeOutline({{10, 20}, {30}});
    struct Case {
        int token;
        int chapter;
        int section;
    };
    // Sections are [0, 10), [10, 30) and [30, 60), so 10 and 30 already belong to the next one.
    // Tokens outside the outline go to the nearest end: -3 to the first section, 60 and 500 to the
    // last.
    const Case cases[] = {{-3, 0, 0}, {0, 0, 0},  {9, 0, 0},  {10, 0, 1}, {29, 0, 1},
                          {30, 1, 0}, {59, 1, 0}, {60, 1, 0}, {500, 1, 0}};
    for (const auto& c : cases) {
        ASSERT_NE(outline.chapter(c.token), nullptr);
        EXPECT_EQ(outline.chapter(c.token)->index, c.chapter) << c.token;
        const auto place = outline.section(c.token);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->chapter->index, c.chapter) << c.token;
        EXPECT_EQ(place->section->index, c.section) << c.token;
    }
    // An outline without chapters has no nearest place to fall back on, so callers must check for
    // a null pointer or an empty optional.
    EXPECT_EQ(BookOutline().chapter(0), nullptr);
    EXPECT_FALSE(BookOutline().section(0));
    EXPECT_FALSE(BookOutline().sitting(0, 10, 20));
}

TEST(BookOutline, SittingsReadWholeSectionsUpToTheTarget) {
    // Ten sections of 800 words: four make 3,200 words, and the fifth comes next.
    const BookOutline even = madeOutline({{5}, std::vector<int>(10, 800)});
    // The arguments are the starting token, the target and the most words allowed. Three sections
    // make 2,400, still under 2,500; the fourth brings 3,200, which the most just allows, and the
    // target is then passed.
    const auto sitting = even.sitting(5, 2'500, 3'200);
    ASSERT_TRUE(sitting);
    EXPECT_EQ(sitting->chapter, 1);
    EXPECT_EQ(
        sitting->items,
        (std::vector<Item>{
            {0, 800, false, {}}, {1, 800, false, {}}, {2, 800, false, {}}, {3, 800, false, {}}}));
    EXPECT_EQ(sitting->wordCount(), 3'200);
    EXPECT_EQ(sitting->nextSection, 4);
    // Reaching the target exactly ends the sitting.
    EXPECT_EQ(even.sitting(5, 3'200, 4'000)->items.size(), 4u);

    // The last sections of a chapter end the sitting early; nothing comes next.
    const auto end = even.sitting(5 + 8 * 800 + 100, 2'500, 3'200);
    // The start lies 100 words into section 8, so 700 are left, and the flag marks a section
    // entered midway. 700 + 800 = 1,500 misses the target, but a sitting does not run on into
    // another chapter.
    EXPECT_EQ(end->items, (std::vector<Item>{{8, 700, true, {}}, {9, 800, false, {}}}));
    EXPECT_EQ(end->nextSection, std::nullopt);
}

TEST(BookOutline, ASectionLongerThanASittingIsReadInPart) {
    const BookOutline outline = madeOutline({{5'000, 5'000, 800}});
    const auto part = outline.sitting(1'000, 2'500, 3'200);
    // From token 1,000 the section has 4,000 words left, more than the 3,200 allowed, so only the
    // target is read. The last field is set just for such partial reading and holds the words that
    // were left at the start, not a token.
    EXPECT_EQ(part->items, (std::vector<Item>{{0, 2'500, true, 4'000}}));
    // The section isn't finished, so it comes next again.
    EXPECT_EQ(part->nextSection, 0);

    // 2,400 words are left: read whole, then the next section would pass the most.
    const auto rest = outline.sitting(2'600, 2'500, 3'200);
    // 2,400 is under the target of 2,500, but adding section 1 would make 7,400, so staying under
    // the most matters more than reaching the target.
    EXPECT_EQ(rest->items, (std::vector<Item>{{0, 2'400, true, {}}}));
    EXPECT_EQ(rest->nextSection, 1);

    // A target beyond what the section holds never asks for more than is left.
    const auto greedy = outline.sitting(5'000, 9'000, 3'200);
    // The 5,000 words left are over the most of 3,200, so this counts as reading in part even
    // though the target, cut down to what is left, covers them all. That is why the same section
    // is named as next.
    EXPECT_EQ(greedy->items, (std::vector<Item>{{1, 5'000, false, 5'000}}));
    EXPECT_EQ(greedy->nextSection, 1);

    // Past the end nothing is left to read; the walk stops at the last section.
    const auto past = outline.sitting(20'000, 2'500, 3'200);
    // Here the empty item list shows that the end is reached; nextSection still has a value.
    EXPECT_TRUE(past->items.empty());
    EXPECT_EQ(past->nextSection, 2);
}

TEST(BookOutline, RealTextsUnderATitleReadAsChapters) {
    QFile file(QStringLiteral(LUMERA_FIXTURES_DIR "/reading/four-public-texts.json"));
    // Stops here when the fixture can't be opened, so a wrong path isn't mistaken for a parsing or
    // outline failure.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ReadingPlan plan(Document::fromJson(file.readAll().toStdString()), {}, false);
    // Far too short for a book, but its headings still make an outline.
    EXPECT_FALSE(BookOutline::of(plan));
    const auto outline = BookOutline::fromHeadings(plan);
    ASSERT_TRUE(outline);

    // "A Novel, Chapter One" does not open with a chapter number: chapters go by position.
    EXPECT_EQ(summary(*outline),
              (std::vector<ChapterSummary>{{1, "The Declaration of Independence", {}},
                                           {2, "The Address at Gettysburg", {}},
                                           {3, "The Second Inaugural Address", {}},
                                           {4, "A Novel, Chapter One", {}},
                                           {5, "Notes on the Texts", {}}}));
    EXPECT_EQ(outline->wordCount(), plan.wordCount());
    // Holds where the previous chapter ended. Starting at 0 and finishing at the plan's token
    // count, the loop shows that chapters leave no gap and no overlap, and that the first and last
    // sections reach their chapter's edges.
    int next = 0;
    for (const auto& chapter : outline->chapters) {
        EXPECT_EQ(chapter.tokens.lower, next);
        EXPECT_EQ(chapter.sections.front().tokens.lower, chapter.tokens.lower);
        EXPECT_EQ(chapter.sections.back().tokens.upper, chapter.tokens.upper);
        next = chapter.tokens.upper;
    }
    EXPECT_EQ(next, static_cast<int>(plan.tokens.size()));
}
