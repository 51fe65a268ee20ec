/*
 * Builds small synthetic pages from placed lines of text, constructs a PDFLayout from them and
 * compares what it found with values worked out by hand. The constructor takes the pages, the
 * outline and, in some tests, a number of threads, and afterwards its measures (body size, pitch,
 * edges, heading levels, words, running heads, skipped pages) can be read as members. From there,
 * prepare() turns one page into its remaining lines and footnotes, and blocks() writes the whole
 * document into a DocumentBuilder. The last tests use the result of a one-thread layout as the
 * reference for layouts made with more threads, so the hand-checked tests before them are what
 * gives that reference its meaning.
 */
#include "Import/PDF/PDFLayout.h"
#include "Model/DocumentBuilder.h"
#include "PDFTestLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace lumera;
using namespace lumera::PDFTest;

namespace {

// Cuts the last copy of the word so that the text has exactly the asked number of characters,
// which the size tallies rely on: "word " and 12 give "word word wo". The word must not be empty,
// or the loop would not end.
QString repeated(const char* word, int characters) {
    QString text;
    while (text.size() < characters)
        text += QString::fromUtf8(word);
    return text.left(characters);
}

// The header goes on the first withHeader of the count pages, near the top and in small type. The
// body line repeats on each page too, but at y 300, in the middle, so it also checks that
// repetition alone does not make a running head.
std::vector<PDFPageContent> pagesWithHeader(int count, int withHeader, const QString& header) {
    std::vector<PDFPageContent> pages;
    for (int i = 0; i < count; ++i) {
        std::vector<PDFLine> lines;
        if (i < withHeader) lines.push_back(line(header, {.y = 30, .size = 8}));
        lines.push_back(line("Body text in the middle of the page.", {.y = 300}));
        pages.push_back(page(i, lines));
    }
    return pages;
}

} // namespace

// Sizes are tallied under a key in tenths of a point. In the third case 10.04 and 9.96 both round
// to 100 and reach 600 characters together, while 10.06 rounds to 101 and has 500; the body is
// then exactly 10, neither of the sizes that went in.
TEST(PDFLayoutMeasureTests, BodySizeTalliesCharactersBySizeKey) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, int>> lines; // size, characters
        double mono;                               // of the first line
        double body;
    };
    const std::vector<Case> cases{
        {"a tie goes to the smaller size", {{10, 600}, {11, 600}}, 0, 10},
        {"the larger tally wins", {{10, 500}, {11, 600}}, 0, 11},
        {"10.04 and 9.96 share a key", {{10.04, 300}, {9.96, 300}, {10.06, 500}}, 0, 10},
        {"monospaced lines never count", {{9, 900}, {10, 100}}, 1, 10},
        {"no plain line keeps 10", {{14, 100}}, 1, 10},
    };
    for (const Case& c : cases) {
        std::vector<PDFLine> lines;
        double y = 100;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // The case's mono value goes to the first line alone; later lines are plain. That is
            // how 900 monospaced characters can stand against 100 plain ones and lose.
            lines.push_back(line(repeated("word ", c.lines[i].second),
                                 {.y = y, .size = c.lines[i].first, .mono = i == 0 ? c.mono : 0}));
            y += 40;
        }
        const PDFLayout layout({page(0, lines)}, {});
        EXPECT_DOUBLE_EQ(layout.body, c.body) << c.name;
    }
}

TEST(PDFLayoutMeasureTests, PitchFamilyAndEdges) {
    std::vector<PDFLine> lines;
    for (int i = 0; i < 6; ++i)
        lines.push_back(line("Body line of ordinary text", {.x = 72, .y = 100 + 14.0 * i, .family = "Garamond"}));
    lines.push_back(line("Body line far to the right", {.x = 300, .y = 200, .family = "Garamond"}));
    lines.push_back(line("Heading in sans", {.y = 60, .size = 18, .family = "Sans"}));
    const PDFLayout layout({page(0, lines)}, {});
    EXPECT_DOUBLE_EQ(layout.pitch, 14);
    EXPECT_EQ(layout.bodyFamily, QString("Garamond"));
    EXPECT_EQ(layout.documentLefts, std::vector<double>{72});

    // Lines 100 points apart on the x axis never make a step; one line a page gives 1.2 x body.
    const PDFLayout apart({page(0, {line("One line", {.x = 72, .y = 100}), line("Other", {.x = 172, .y = 114})})}, {});
    // The two lines lie 14 points apart vertically, so a pitch of 14 here would mean that the pair
    // was counted in spite of its different left edges. The fallback is 1.2 x 10 = 12.
    EXPECT_DOUBLE_EQ(apart.pitch, 12);
}

// Values that round to the same point count together, so 72.4, 71.6 and 72.0 outweigh the single
// 300. When two values are equally common the flag decides: false gives the leftmost, true the
// rightmost. The last pair shows that an edge comes back as measured, 300.6 and not 301, and an
// empty input gives an empty result.
TEST(PDFLayoutMeasureTests, CommonEdges) {
    EXPECT_EQ(PDFLayout::edges({72.4, 71.6, 72.0, 300}, false), std::vector<double>{72});
    EXPECT_EQ(PDFLayout::edges({72, 300}, false), std::vector<double>{72});
    EXPECT_EQ(PDFLayout::edges({72, 300}, true), std::vector<double>{300});
    EXPECT_EQ(PDFLayout::edges({72.3, 300.6}, true), std::vector<double>{300.6});
    EXPECT_TRUE(PDFLayout::edges({}, true).empty());
}

// The map's keys are sizes in tenths of a point, its values heading levels. Levels are given from
// the largest size down and stop at 6, so 12.0 and 11.5 share the last one. With a body of 10,
// 11.5 is large enough for a heading and 11.1 is not.
TEST(PDFLayoutMeasureTests, HeadingLevelsRankSizesAboveTheBody) {
    std::vector<PDFLine> lines;
    double y = 50;
    for (int i = 0; i < 40; ++i, y += 12)
        lines.push_back(line(repeated("body ", 60), {.y = y}));
    for (double size : {24.0, 18.0, 14.0, 13.0, 12.5, 12.0, 11.5, 11.1})
        lines.push_back(line("Heading text", {.y = (y += 30), .size = size}));
    // A bare chapter label takes no part in the ranking: 30 is the largest size on the page, yet
    // 300 is missing from the expected map and 24 still gets level 1.
    lines.push_back(line("Chapter 7", {.y = (y += 30), .size = 30}));
    const PDFLayout layout({page(0, lines)}, {});
    const std::map<int, int> expected{{240, 1}, {180, 2}, {140, 3}, {130, 4}, {125, 5}, {120, 6}, {115, 6}};
    EXPECT_EQ(layout.sizeLevels, expected);

    // In a document of 20 pages a size used by one line gets no level; lines on skipped
    // pages never count.
    std::vector<PDFPageContent> pages;
    for (int i = 0; i < 20; ++i)
        pages.push_back(page(i, {line(repeated("body ", 80), {.y = 300})}));
    pages[1].items.push_back(PDFItem{line("Once only", {.y = 100, .size = 16})});
    pages[2].items.push_back(PDFItem{line("Twice here", {.y = 100, .size = 14})});
    pages[3].items.push_back(PDFItem{line("Twice there", {.y = 100, .size = 14})});
    pages[5].items.push_back(PDFItem{line("Skipped big", {.y = 100, .size = 20})});
    pages[6].items.push_back(PDFItem{line("Skipped big", {.y = 100, .size = 20})});
    // Size 20 is used by two lines, just like size 14, so what keeps it out is that the two Cover
    // entries skip pages 5 and 6. Size 16 is on one line only, which leaves 14 as the single
    // heading size, at level 1.
    const PDFLayout long_(pages, {{"Chapter", 0, 0}, {"Cover", 0, 5}, {"Cover", 0, 6}});
    EXPECT_EQ(long_.sizeLevels, (std::map<int, int>{{140, 1}}));
}

// Joining two lines depends on the words seen elsewhere in the document, so the layout first gets
// three lines that supply them: "well-known" and "long-term" with their hyphens, "wellmade"
// without one.
TEST(PDFLayoutMeasureTests, HyphenStyleAndJoin) {
    std::vector<PDFLine> lines;
    double y = 50;
    for (const char* text : {"a well-known fact and more", "the long-term view here", "with wellmade things here"})
        lines.push_back(line(text, {.y = (y += 12)}));
    const PDFLayout layout({page(0, lines)}, {});
    EXPECT_FALSE(layout.hardHyphens);
    EXPECT_TRUE(layout.hyphenated.count("well-known"));
    EXPECT_TRUE(layout.words.count("wellmade"));
    EXPECT_FALSE(layout.words.count("here")); // the last piece of a line may be half a word

    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    // A plain final hyphen stays when the hyphenated word was seen ("well-known") and goes when it
    // was not ("interesting"). Before a capital or after a digit it is no word break, and the
    // parts are joined with a space: "inter- Net", "12- fold". A soft hyphen goes even before a
    // capital, while U+2010 goes only before a small letter as long as hardHyphens is false.
    // Spaces at the joint shrink to one, and an empty or blank side adds none.
    for (const Case& c : std::vector<Case>{
             {"a well-", "known fact", "a well-known fact"},
             {"the long-", "term view", "the long-term view"},
             {"an inter-", "esting idea", "an interesting idea"},
             {"inter-", "Net", "inter- Net"},
             {"soft\u00AD", "Ware", "softWare"},
             {"hard\u2010", "won", "hardwon"},
             {"hard\u2010", "Won", "hard\u2010 Won"},
             {"end  ", "  next", "end next"},
             {"", "next", "next"},
             {"alone", "", "alone"},
             {"  ", "tail", "tail"},
             {"12-", "fold", "12- fold"},
         })
        EXPECT_EQ(layout.join(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), QString::fromUtf8(c.joined))
            << c.a << " + " << c.b;

    // Once "wellknown" is seen whole, the line-end hyphen is a break again.
    const PDFLayout seen({page(0, {line("a well-known and wellknown pair", {.y = 60})})}, {});
    // The line holds both spellings, so the whole one outweighs the hyphenated one: with
    // "well-known" alone the hyphen would have stayed, as in the table above.
    EXPECT_EQ(seen.join("well-", "known"), QString("wellknown"));

    // Ten lines ending in a marked hyphen make every plain final hyphen real.
    std::vector<PDFLine> marked;
    for (int i = 0; i < 10; ++i)
        marked.push_back(line(QString("a line broken at the end\u2010"), {.y = 50 + 12.0 * i}));
    const PDFLayout hard({page(0, marked)}, {});
    // The flag changes both kinds of hyphen. A plain one is now part of the word and stays without
    // a space, "inter-esting", and U+2010 is now a break even before a capital: "hardWon", where
    // the layout without the flag gave the two parts with a space between them.
    EXPECT_TRUE(hard.hardHyphens);
    EXPECT_EQ(hard.join("an inter-", "esting"), QString("an inter-esting"));
    EXPECT_EQ(hard.join("hard\u2010", "Won"), QString("hardWon"));
}

// A label is one of the known words followed by a number in digits, roman numerals, a letter or a
// spelled-out word. Case, surrounding spaces and a final full stop do not matter. A title after
// the number, a missing number, an unlisted word such as "Paragraph" or an empty text makes it no
// label.
TEST(PDFLayoutMeasureTests, ChapterLabels) {
    for (const char* text : {"Chapter 7", "PART IV", "Appendix B.", "Lesson One", "  unit 3", "Book xii"})
        EXPECT_TRUE(PDFLayout::isLabel(QString::fromUtf8(text))) << text;
    for (const char* text : {"Chapter 7: Methods", "Section", "Paragraph 2", "", "    ",
                             "Chapter 7 of a book that goes on and on"})
        EXPECT_FALSE(PDFLayout::isLabel(QString::fromUtf8(text))) << text;
}

TEST(PDFRunningHeadTests, EdgeLinesSignaturesAndPageNumbers) {
    std::vector<PDFLine> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(line(QString("Line %1").arg(i), {.y = 10 + 78.0 * i, .size = 8}));
    // Lines 0 to 2 lie in the top eighth (99 points), 8 and 9 in the bottom one; the third
    // line from the top is never an edge line.
    ten[1].frame.moveTop(30);
    ten[2].frame.moveTop(60);
    ten[8].frame.moveTop(700);
    EXPECT_EQ(PDFLayout::edgeLines(page(0, ten)), (std::set<std::size_t>{0, 1, 8, 9}));
    // The eighths follow the page's own height: on a page 100 points high the bottom one begins at
    // 87.5, so a line at 90 is an edge line, though on a taller page it would be one of the top.
    EXPECT_EQ(PDFLayout::edgeLines(page(0, {line("only", {.y = 90, .size = 8})}, QSizeF(612, 100))),
              (std::set<std::size_t>{0}));
    EXPECT_TRUE(PDFLayout::edgeLines(page(0, {line("middle", {.y = 400})})).empty());

    // The signature makes heads comparable between pages: letters become small, a run of digits
    // becomes one #, and several spaces become one. Heads that differ just in their page number,
    // such as 12 and 14, thus count as the same head.
    EXPECT_EQ(PDFLayout::signature("Chapter 12   Results"), QString("chapter # results"));
    EXPECT_EQ(PDFLayout::signature("CHAPTER 3 Results"), QString("chapter # results"));
    EXPECT_EQ(PDFLayout::signature("Chapter 3 \u00B7 12"), PDFLayout::signature("Chapter 3 \u00B7 14"));

    // Roman numerals are judged by their letters alone, which is why "civil" passes. Other text
    // may stand beside the number only behind a bar, so "Results | 17" passes and "17 Results"
    // does not, and a dash must stand on both sides of the number or on neither.
    for (const char* text : {"17", "Page 17", "page17", "17 of 240", "17/240", "PAGE 3 / 12", "xii", "XIV",
                             "civil", "Results | 17", "17 | Results", " 7 ", "- 12 -", "\u2013 xii \u2013"})
        EXPECT_TRUE(PDFLayout::isPageNumber(QString::fromUtf8(text))) << text;
    for (const char* text : {"Page seven", "Results", "17 Results", "1.5", "- 12", "12 -"})
        EXPECT_FALSE(PDFLayout::isPageNumber(QString::fromUtf8(text))) << text;
}

// Two of four pages are enough, two of five are not, and three of five are again. A head on the
// only page of a document does not count, though it is on all of its pages, because nothing
// repeats.
TEST(PDFRunningHeadTests, RunningHeadsNeedEnoughPages) {
    struct Case {
        int pages;
        int withHeader;
        bool running;
    };
    for (const Case& c : std::vector<Case>{{4, 2, true}, {5, 2, false}, {5, 3, true}, {1, 1, false}}) {
        const PDFLayout layout(pagesWithHeader(c.pages, c.withHeader, "Annual Report 2024"), {});
        EXPECT_EQ(layout.running.count("annual report #"), c.running ? 1u : 0u) << c.pages << "/" << c.withHeader;
    }
    // Thirteen copies of "Header " make exactly 91 characters. The text stands on all four pages,
    // so it is its length that keeps it from being a running head.
    const PDFLayout tooLong(pagesWithHeader(4, 4, repeated("Header ", 91)), {});
    EXPECT_TRUE(tooLong.running.empty());
}

// Position matters as much as text: the same "Annual Report 2024" is removed at y 30 and kept at y
// 400, where it is not an edge line. "Page 7 of 9" stands on one page only and goes because it
// reads as a page number, without any repetition.
TEST(PDFRunningHeadTests, PreparedPagesLoseRunningHeadsAndPageNumbersAtTheirEdges) {
    std::vector<PDFPageContent> pages = pagesWithHeader(3, 3, "Annual Report 2024");
    pages[0].items.push_back(PDFItem{line("Page 7 of 9", {.y = 760, .size = 8})});
    pages[0].items.push_back(PDFItem{line("Annual Report 2024", {.y = 400})});
    const PDFLayout layout(pages, {});
    QStringList kept;
    for (const PDFItem& item : layout.prepare(layout.pages[0]).lines)
        kept.append(item.line()->text());
    EXPECT_EQ(kept, QStringList({"Body text in the middle of the page.", "Annual Report 2024"}));
}

TEST(PDFRunningHeadTests, SkippedPagesFromTheOutline) {
    struct Case {
        const char* name;
        // Each entry gives a title, a depth and a page counted from 0.
        std::vector<PDFOutlineEntry> outline;
        std::set<int> skipped;
    };
    // A cover skips its own page only, so page 1 stays in the first case. Contents and index run
    // on to the page before the next entry of the same or a smaller depth, or to the document's
    // end: the index at page 10 of 12 takes 10 and 11. If the first entry is a dedication or
    // contents near the start, the pages before it go too; a dedication at page 7 is too late for
    // that.
    const std::vector<Case> cases{
        {"cover and contents up to the first chapter",
         {{"Cover", 0, 0}, {"Contents", 0, 2}, {"Chapter 1", 0, 5}},
         {0, 2, 3, 4}},
        {"contents at depth 1 ends at the next entry no deeper",
         {{"Part", 0, 0}, {"Contents", 1, 2}, {"Deeper", 2, 4}, {"Next", 1, 9}},
         {2, 3, 4, 5, 6, 7, 8}},
        {"a title with spaces matches trimmed", {{"  Index ", 0, 10}}, {10, 11}},
        {"pages before an early dedication", {{"Dedication", 0, 3}, {"One", 0, 4}}, {0, 1, 2, 3}},
        {"a late dedication skips only itself", {{"Dedication", 0, 7}}, {7}},
        {"pages before early contents", {{"Contents", 0, 2}, {"One", 0, 4}}, {0, 1, 2, 3}},
        {"an ordinary first entry skips nothing", {{"Introduction", 0, 2}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<PDFPageContent> pages;
        for (int i = 0; i < 12; ++i)
            pages.push_back(page(i, {line("Some text on the page.", {.y = 300})}));
        const PDFLayout layout(pages, c.outline);
        EXPECT_EQ(layout.skipped, c.skipped) << c.name;
    }
}

TEST(PDFRunningHeadTests, ContentsPagesFoundByTheirText) {
    const auto lines = [](int count, int leaders, int references, const char* first,
                          const char* leader = "Heading . . . . . . . 12") {
        std::vector<PDFLine> out;
        for (int i = 0; i < count; ++i) {
            QString text = "An ordinary line of prose";
            if (i == 0) text = first ? QString::fromUtf8(first) : text;
            else if (i <= leaders) text = QString::fromUtf8(leader);
            else if (i <= leaders + references) text = QString("Topic, %1").arg(i * 3);
            out.push_back(line(text, {.y = 100 + 14.0 * i}));
        }
        return out;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<PDFLine>> pages;
        std::set<int> skipped;
    };
    // Three leader lines are enough on a page of 30 lines, but four on a page of 5 are not,
    // because the page is too short. References alone need a contents title or a skipped page
    // before them. In the case of four pages the second is skipped because the first is, the third
    // is too short, and the fourth, though equal to the second, stays because its predecessor was
    // kept.
    const std::vector<Case> cases{
        {"three leader lines", {lines(30, 3, 0, nullptr)}, {0}},
        {"two leader lines", {lines(30, 2, 0, nullptr)}, {}},
        {"close-set leader dots", {lines(30, 3, 0, nullptr, "Heading.......... 12")}, {0}},
        {"leaders of ellipses", {lines(30, 3, 0, nullptr, "Heading \u2026\u2026\u2026 12")}, {0}},
        {"full stops apart are no leaders", {lines(30, 3, 0, nullptr, "It ends. So. Then. . And 12")}, {}},
        {"five lines never", {lines(5, 5, 0, nullptr)}, {}},
        {"references under a contents title", {lines(10, 0, 6, "Contents")}, {0}},
        {"references without a title", {lines(10, 0, 6, nullptr)}, {}},
        {"references after a skipped page",
         {lines(10, 0, 6, "Index"), lines(10, 0, 6, nullptr), lines(5, 0, 4, nullptr), lines(10, 0, 6, nullptr)},
         {0, 1}},
        {"uppercase roman numerals are no references", {lines(10, 0, 0, "Contents")}, {}},
    };
    for (const Case& c : cases) {
        std::vector<PDFPageContent> pages;
        for (std::size_t i = 0; i < c.pages.size(); ++i)
            pages.push_back(page(int(i), c.pages[i]));
        if (std::string(c.name).find("roman") != std::string::npos)
            for (std::size_t i = 1; i < 10; ++i)
                pages[0].items[i] = PDFItem{line("Topic XIV", {.y = 100 + 14.0 * double(i)})};
        const PDFLayout layout(pages, {});
        EXPECT_EQ(layout.skipped, c.skipped) << c.name;
    }
}

// Small lines under the body become footnotes once a marker opens them. "1 " starts the first
// note, the line without a marker is joined to it, and "2. " starts the next. Markers are stored
// without their full stop and cut from the note's text, and the eight body lines are all that is
// left in lines.
TEST(PDFPreparationTests, FootnotesBelowTheBody) {
    std::vector<PDFLine> lines;
    for (int i = 0; i < 8; ++i)
        lines.push_back(line(repeated("body text ", 70), {.y = 400 + 14.0 * i}));
    lines.push_back(line("1 See the appendix.", {.y = 600, .size = 8}));
    lines.push_back(line("for the full table.", {.y = 610, .size = 8}));
    lines.push_back(line("2. Another note here.", {.y = 620, .size = 8}));
    const PDFLayout layout({page(0, lines)}, {{"Start", 0, 0}});
    const PDFLayout::Page prepared = layout.prepare(layout.pages[0]);
    EXPECT_EQ(prepared.lines.size(), 8u);
    EXPECT_EQ(prepared.footnotes,
              (std::vector<QString>{"See the appendix. for the full table.", "Another note here."}));
    EXPECT_EQ(prepared.notes, (std::set<QString>{"1", "2"}));
    EXPECT_EQ(prepared.lefts, std::vector<double>{72});
    EXPECT_EQ(prepared.entries.size(), 1u);

    // Small lines without any marker stay in the text.
    std::vector<PDFLine> unmarked(lines.begin(), lines.begin() + 8);
    unmarked.push_back(line("A small closing remark.", {.y = 600, .size = 8}));
    const PDFLayout plain({page(0, unmarked)}, {});
    const PDFLayout::Page kept = plain.prepare(plain.pages[0]);
    EXPECT_EQ(kept.lines.size(), 9u);
    EXPECT_TRUE(kept.footnotes.empty());

    // A smaller first run is the marker.
    PDFLine raised = line("* Raised marker note", {.y = 600, .size = 8});
    // These runs replace the ones line() made, so the expected marker is "a" and not the asterisk.
    // A letter is taken as a marker here because its run, at size 5, is smaller than the text
    // after it, at size 8. The text is trimmed before the comparison because the second run begins
    // with a space.
    raised.runs = {PDFRun{"a", 5, {}}, PDFRun{" Raised marker note", 8, {}}};
    std::vector<PDFLine> withRaised(lines.begin(), lines.begin() + 8);
    withRaised.push_back(raised);
    const PDFLayout r({page(0, withRaised)}, {});
    const PDFLayout::Page p = r.prepare(r.pages[0]);
    EXPECT_EQ(p.notes, std::set<QString>{"a"});
    ASSERT_EQ(p.footnotes.size(), 1u);
    EXPECT_EQ(p.footnotes.front().trimmed(), QString("Raised marker note"));
}

// Each document here has one page, so no head can be recognised by repetition. What removes "Shore
// Survey" is the page number in the same row at y 41; without the number the same head is kept.
TEST(PDFRunningHeadTests, RowsAtTheEdgeThatHoldThePageNumber) {
    struct Case {
        const char* name;
        std::vector<PDFLine> furniture;
        QStringList kept; // besides the body
    };
    // The body ends at y 300 + 14 x 11 = 454, far above the lines at 683, which in turn lie above
    // the bottom eighth that starts at 693. The wide gap lets the lone "3" go as a page number,
    // while a sentence in the same place stays in the text.
    const std::vector<Case> cases{
        {"a head beside its page number", {line("Shore Survey", {.y = 41, .size = 8}),
                                           line("Page 2", {.x = 480, .y = 41, .size = 8})}, {}},
        {"a head in three parts", {line("Shore Survey", {.y = 41, .size = 8}), line("Spring", {.x = 280, .y = 41, .size = 8}),
                                   line("7", {.x = 520, .y = 41, .size = 8})}, {}},
        {"a head without a number on one page", {line("Shore Survey", {.y = 41, .size = 8})}, {"Shore Survey"}},
        {"a dashed page number", {line("- 12 -", {.x = 290, .y = 41})}, {}},
        // The foot of a page with deep margins lies above its bottom eighth.
        {"a lone number set apart at the foot", {line("3", {.x = 303, .y = 683})}, {}},
        {"a closing line set apart at the foot", {line("The end of the survey", {.y = 683})},
         {"The end of the survey"}},
    };
    for (const Case& c : cases) {
        std::vector<PDFLine> lines = c.furniture;
        for (int i = 0; i < 12; ++i)
            lines.push_back(line("Body text of the page, line after line.", {.y = 300 + 14.0 * i}));
        const PDFLayout layout({page(0, lines)}, {});
        QStringList kept;
        for (const PDFItem& item : layout.prepare(layout.pages[0]).lines)
            if (item.line()->text() != "Body text of the page, line after line.") kept.append(item.line()->text());
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

// Twelve pages end a line with a marked break hyphen: no range of pages alone has the ten
// that make break hyphens marked in the document.
TEST(PDFLayoutMeasureTests, WordsOfEveryRangeOfPagesAreCounted) {
    // A word of each page's own: "pageaa", "pageba", ...
    const auto own = [](int i) {
        // The first letter changes from page to page and the second after 26 pages: page 1 gives
        // "pageba", page 26 "pageab". The 80 words therefore all differ, and one lost with its
        // range of pages cannot be hidden by another page.
        return QString("page") + QChar(u'a' + i % 26) + QChar(u'a' + i / 26);
    };
    std::vector<PDFPageContent> pages;
    for (int i = 0; i < 80; ++i) {
        std::vector<PDFLine> lines;
        // The page's own word opens the line because the last piece of a line is not counted as a
        // word.
        for (int k = 0; k < 6; ++k)
            lines.push_back(
                line(own(i) + " holds words on the lines of it", {.y = 110.0 + 13 * k}));
        if (i % 7 == 0)
            lines.push_back(
                line(QString::fromUtf8("the marsh grows a kind of sea\u2010"), {.y = 200}));
        pages.push_back(page(i, lines));
    }
    // With several threads the marked hyphens of all ranges must be added up before they are
    // compared with ten, and the words of all ranges brought together. One thread gives the same
    // expectations without any merging.
    for (const int threads : {1, 8}) {
        const PDFLayout layout(pages, {}, threads);
        EXPECT_TRUE(layout.hardHyphens) << threads;
        for (int i = 0; i < 80; ++i)
            EXPECT_TRUE(layout.words.count(own(i))) << threads << " page " << i;
    }
}

// A long document's measures are taken side by side on several threads: every measure and
// every block come out as on one thread. The pages hold what each measure looks for: a
// running head and page numbers, a contents page, headings, hyphenated words, monospaced and
// small lines.
TEST(PDFLayoutMeasureTests, ThreadsLayOutALongDocumentAsOneThreadDoes) {
    std::vector<PDFPageContent> pages;
    for (int i = 0; i < 90; ++i) {
        std::vector<PDFLine> lines{line("Survey of the Estuary", {.y = 30, .size = 8})};
        if (i == 1) {
            lines.push_back(line("Contents", {.y = 90, .size = 16}));
            for (int k = 0; k < 8; ++k)
                lines.push_back(line(QString("Chapter %1 . . . . . . . . %2").arg(k + 1).arg(10 * k + 3), {.y = 120.0 + 14 * k}));
        } else {
            if (i % 9 == 0) lines.push_back(line(QString("Part %1 of the survey").arg(i / 9 + 1), {.y = 80, .size = 16}));
            for (int k = 0; k < 7; ++k)
                lines.push_back(line(k == 3 ? QString("the salt marsh grows year by year and well-") : QString("The tide comes in over the flats and leaves mud behind it"),
                                     {.y = 110.0 + 13 * k, .width = 440}));
            lines.push_back(line("known birds follow the water line out and back again.", {.y = 201, .width = 300}));
            if (i % 5 == 0) lines.push_back(line("int tide = hours % 12;", {.y = 230, .mono = 1, .family = "Mono"}));
        }
        lines.push_back(line(QString::number(i + 1), {.x = 300, .y = 760, .size = 8}));
        pages.push_back(page(i, lines));
    }
    const std::vector<PDFOutlineEntry> outline{{"Contents", 0, 1}, {"Part 1", 0, 2}};
    const PDFLayout one(pages, outline, 1);
    DocumentBuilder fromOne;
    one.blocks(fromOne);
    // These three checks stop the test if the reference is too poor to compare with: equal but
    // empty results would pass for any number of threads and prove nothing.
    ASSERT_GT(fromOne.blocks.size(), 90u);
    ASSERT_FALSE(one.running.empty());
    ASSERT_FALSE(one.skipped.empty());
    for (const int threads : {2, 3, 4, 8}) {
        // Body size and pitch are compared exactly, without a tolerance, so merging the threads'
        // results in another order must not change even the last digit.
        const PDFLayout many(pages, outline, threads);
        EXPECT_EQ(many.body, one.body) << threads;
        EXPECT_EQ(many.bodyFamily, one.bodyFamily) << threads;
        EXPECT_EQ(many.pitch, one.pitch) << threads;
        EXPECT_EQ(many.running, one.running) << threads;
        EXPECT_EQ(many.skipped, one.skipped) << threads;
        EXPECT_EQ(many.words, one.words) << threads;
        EXPECT_EQ(many.hyphenated, one.hyphenated) << threads;
        EXPECT_EQ(many.sizeLevels, one.sizeLevels) << threads;
        EXPECT_EQ(many.documentLefts, one.documentLefts) << threads;
        DocumentBuilder fromMany;
        many.blocks(fromMany);
        EXPECT_EQ(described(fromMany.blocks), described(fromOne.blocks)) << threads;
        // The pipeline's way: the lines moved out of the read pages, not copied.
        PDFLayout taking(pages, outline, threads);
        DocumentBuilder fromTaken;
        // A layout of its own is used here because takePrepared() moves the lines out of it; the
        // reference and the layout compared above keep theirs.
        taking.blocks(taking.takePrepared(), fromTaken);
        EXPECT_EQ(described(fromTaken.blocks), described(fromOne.blocks)) << threads;
    }
}

// A long document's blocks are built in pieces of pages side by side: whatever its builder
// carries over a page's edge where one piece ends and the next begins (a paragraph, a list's
// levels, a footnote waiting for its paragraph's end, a heading's number from pages before),
// the blocks come out as one builder makes them.
TEST(PDFLayoutMeasureTests, BlocksBuiltInPiecesAreTheBlocksBuiltWhole) {
    // Body lines fill the column from x 72 to 472; each page has a tag of letters of its own.
    const auto full = [](const QString& text, double y, double x = 72) {
        // The width shrinks as x grows, so the right edge stays at 472. A line that reaches the
        // edge does not look like the end of its paragraph, whatever its text is.
        return line(text, {.x = x, .y = y, .width = 472 - x});
    };
    // The tens come first: page 0 is "aa", page 89 "ij". Two letters suffice for the 96 pages, and
    // a block that lands on the wrong page shows in the comparison.
    const auto tag = [](int page) { return QString(QChar('a' + page / 10)) + QChar('a' + page % 10); };
    // Three full lines and a short one make a closed paragraph, so what stands at the foot of a
    // page is separate from the body above it and can be carried over only to the next page.
    const auto body = [&](int page, std::vector<PDFLine>& lines, double y) {
        for (int k = 0; k < 3; ++k)
            lines.push_back(full(QString("Text of page %1 that fills its whole line to the edge").arg(tag(page)), y + 12 * k));
        lines.push_back(line("and ends here.", {.y = y + 36, .width = 90}));
    };
    struct Case {
        const char* name;
        std::function<std::vector<PDFLine>(int)> page;
        // Without this text a case could pass while nothing crossed a page's edge, since whole and
        // pieces would still agree.
        QString carried; // what one block or more made whole shows of it
    };
    const std::vector<Case> cases{
        {"a paragraph runs over every page's edge",
         [&](int i) {
             std::vector<PDFLine> lines;
             if (i > 0) lines.push_back(full("edge of its page into the next one, where it ends.", 100));
             body(i, lines, 130);
             // The words looked for, "runs on over the edge of its page", come from three lines,
             // the last of them on the next page. They stand in one block only if the paragraph
             // was carried over the edge.
             lines.push_back(full(QString("A paragraph opens at the foot of page %1 and runs").arg(tag(i)), 668));
             lines.push_back(full("on over the", 680));
             return lines;
         },
         "runs on over the edge of its page"},
        {"a nested list runs over every page's edge",
         [&](int i) {
             std::vector<PDFLine> lines;
             if (i > 0) {
                 lines.push_back(line("\u2013 nested item going on at the top", {.x = 90, .y = 100, .width = 200}));
                 lines.push_back(line("\u2022 outer item again", {.y = 112, .width = 120}));
             }
             body(i, lines, 136);
             lines.push_back(line(QString("\u2022 item of page %1").arg(tag(i)), {.y = 668, .width = 120}));
             // The nested item at the foot is followed by another at the same indent, x 90, at the
             // top of the next page. Its level, 1, depends on the outer item at x 72 that came
             // before the page's edge, so the list's levels have to be carried as well.
             lines.push_back(line(QString("\u2013 nested item of page %1").arg(tag(i)), {.x = 90, .y = 680, .width = 160}));
             return lines;
         },
         "li1: nested item going on at the top"},
        {"a footnote waits for its paragraph to end on the next page",
         [&](int i) {
             std::vector<PDFLine> lines;
             if (i > 0) lines.push_back(full("and the paragraph that referred to the note ends.", 100));
             body(i, lines, 130);
             // The referring line fills the column and its paragraph ends on the next page, while
             // the note itself stands below it on this page. The note's block therefore has to
             // wait past the edge. The reference is a run of its own in a smaller size, 6.
             PDFLine referring = full(QString("The tide of page %1 rises twice a day and").arg(tag(i)), 668);
             referring.runs.push_back(PDFRun{"1", 6, {}});
             lines.push_back(referring);
             lines.push_back(line(QString("1 The moon of page %1 pulls the sea.").arg(tag(i)), {.y = 720, .size = 8}));
             return lines;
         },
         "q: Note: The moon of page"},
        {"headings take their level from a number pages before",
         [&](int i) {
             std::vector<PDFLine> lines;
             // The number 1 stands alone on page 0 only, and each page then has a number below it,
             // 1.1 to 1.96. The heading looked for, 1.90, is on page 89, so its level 2 must hold
             // in a piece that begins long after page 0.
             if (i == 0) lines.push_back(line("1. Scope", {.y = 100, .bold = 1}));
             lines.push_back(line(QString("1.%1. Scope of page %2").arg(i + 1).arg(tag(i)), {.y = 120, .bold = 1}));
             body(i, lines, 140);
             return lines;
         },
         "h2: 1.90. Scope of page ij"},
    };
    for (const Case& c : cases) {
        std::vector<PDFPageContent> pages;
        for (int i = 0; i < 96; ++i)
            pages.push_back(page(i, c.page(i)));
        const PDFLayout whole(pages, {}, 1);
        DocumentBuilder fromWhole;
        whole.blocks(fromWhole);
        const QStringList expected = described(fromWhole.blocks);
        // On failure the first twelve blocks are printed, which is usually enough to see how the
        // reference itself was built.
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const QString& b) { return b.contains(c.carried); }))
            << c.name << "\n" << expected.mid(0, 12).join('\n').toStdString();
        // Since 96 is no multiple of 5, five pieces cannot all have the same length. Each round
        // builds a new layout, because takePrepared() empties the one it is called on.
        for (const int threads : {2, 3, 5, 8}) {
            PDFLayout inPieces(pages, {}, threads);
            DocumentBuilder fromPieces;
            inPieces.blocks(inPieces.takePrepared(), fromPieces);
            EXPECT_EQ(described(fromPieces.blocks), expected) << c.name << ", " << threads << " threads";
        }
    }
}
