/*
 * Checks the steps around the Markdown parser that deal with what plain Markdown lacks: math,
 * drawings, footnotes and inline HTML tags. prepared() rewrites the source text before parsing,
 * turning math and drawings into fences and footnotes into a closing list, and it leaves alone
 * what already lies in a fence. The other helpers judge one tag, one info string or one HTML
 * fragment at a time. The figure checks then say whether a fragment may be shown and what shape it
 * has.
 */
#include "Import/FigureCheck.h"
#include "Reading/FigurePage.h"
#include "Import/MarkdownExtras.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// No line feed follows the last line. An empty string at either end of the list therefore stands
// for a leading or trailing line feed in the text.
QString lines(std::initializer_list<QString> list) {
    return QStringList(list).join(u'\n');
}

// The count is of lines, not line feeds: 199 copies are joined by 198 line feeds, and the cases
// add the ones around them.
QString repeatedLines(const QString& line, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << line;
    return out.join(u'\n');
}

} // namespace

TEST(MarkdownExtrasTests, PreparedRewrites) {
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // The fence that prepared() puts around a drawing. It is long so that a drawing seldom
    // contains it; one that does is left as it was, because its own tildes would close the fence
    // early.
    const QString tildes(8, u'~');
    // A marker for cases whose output must equal their input, replaced in the loop below. It must
    // never be the real expected text of a case.
    const QString kept = QStringLiteral("(unchanged)");
    // The closing dollar signs are looked for at most 200 lines below the opening ones: 199 lines
    // between still match, 200 do not. A closing mark inside a fence is passed over. Footnotes are
    // numbered by first reference, not by definition, so b becomes 1 and a becomes 2. The first
    // definition of a name wins, four spaces or a tab continue it, and three spaces end it.
    // References in code spans, or without a definition, stay as written, while unused definitions
    // are removed.
    const std::vector<Case> cases{
        {"no trigger keeps carriage returns", "a\r\nb\rc", kept},
        {"a trigger turns line ends into line feeds", "a\r\nb $$ c", "a\nb $$ c"},
        {"block math", lines({"$$", "a", " b", "c", "$$", "after"}),
         lines({"", "```math", "a", " b", "c", "```", "", "after"})},
        {"one-line math trimmed", "  $$ x^2 $$", lines({"", "```math", "x^2", "```", ""})},
        {"four dollar signs stay", "$$$$", kept},
        {"math inside a fence stays", lines({"```", "$$", "x", "$$", "```"}), kept},
        {"closing inside a fence passed over", lines({"$$", "~~~", "$$", "~~~", "$$"}),
         lines({"", "```math", "~~~", "$$", "~~~", "```", ""})},
        {"closing 200 lines on is rewritten", "$$\n" + repeatedLines("x", 199) + "\n$$",
         "\n```math\n" + repeatedLines("x", 199) + "\n```\n"},
        {"closing 201 lines on is not", "$$\n" + repeatedLines("x", 200) + "\n$$", kept},
        {"drawing over several lines",
         lines({"<SVG viewBox='0 0 1 1'>", "<g/>", "<rect/>", "</svg>", "after"}),
         lines({"", tildes + "html-figure", "<SVG viewBox='0 0 1 1'>", "<g/>", "<rect/>", "</svg>",
                tildes, "", "after"})},
        {"one-line drawing", "<svg><rect/></svg>",
         lines({"", tildes + "html-figure", "<svg><rect/></svg>", tildes, ""})},
        {"drawing in a fence stays", lines({"```", "<svg>", "</svg>", "```"}), kept},
        {"drawing holding eight tildes stays", lines({"<svg>", tildes, "</svg>"}), kept},
        {"drawing without a closing tag stays", lines({"<svg>", "<g/>"}), kept},
        {"footnotes numbered by first reference",
         lines({"A[^b] and[^a] again[^b] `[^a]` and[^none].", "", "[^a]: First note",
                "[^b]: Second", "    more", "\tand more", "   [^c]: unused", "[^a]: again"}),
         lines({QStringLiteral("A\u00B9 and\u00B2 again\u00B9 `[^a]` and[^none]."), "", "",
                "## Notes", "", "1. Second more and more", "2. First note"})},
        {"three spaces end a definition", lines({"x[^n]", "[^n]: note", "   not continued"}),
         lines({QStringLiteral("x\u00B9"), "   not continued", "", "## Notes", "", "1. note"})},
        {"definitions never referenced vanish, no notes", lines({"text [^x]", "[^y]: y"}),
         "text [^x]"},
        {"references without definitions stay", "see [^x]", kept},
    };
    for (const Case& c : cases) {
        const QString expected = c.expected == kept ? c.text : c.expected;
        EXPECT_EQ(MarkdownExtras::prepared(c.text), expected) << c.name;
    }
}

TEST(MarkdownExtrasTests, RaisedNumbers) {
    // Each decimal digit is raised by itself. Raised 1, 2 and 3 lie apart from the other digits in
    // Unicode, so one offset cannot serve for all ten; 3045 takes digits from both ranges.
    EXPECT_EQ(MarkdownExtras::raised(12), QStringLiteral("\u00B9\u00B2"));
    EXPECT_EQ(MarkdownExtras::raised(3045), QStringLiteral("\u00B3\u2070\u2074\u2075"));
}

TEST(MarkdownExtrasTests, FenceFlags) {
    // The flags cover the fence lines as well as what they enclose. Four backticks open, the
    // shorter "```" does not close them, and the next four do despite the spaces after them. "
    // ~~~" opens again, since three spaces of indent are allowed, and with no closing line the
    // fence runs to the end.
    const QStringList text{"a", "````", "```", "x", "````  ", "b", "   ~~~", "~~", "    ```"};
    EXPECT_EQ(MarkdownExtras::fencedLines(text),
              std::vector<bool>({false, true, true, true, true, false, true, true, true}));
    // Four spaces of indent make indented code, not a fence, so nothing is flagged.
    EXPECT_EQ(MarkdownExtras::fencedLines({"    ```", "x"}), std::vector<bool>({false, false}));
}

TEST(MarkdownExtrasTests, InlineTags) {
    using Tag = MarkdownExtras::InlineTag;
    // The second field says whether the tag closes. Case, spaces and attributes do not matter, and
    // "<b/>" counts as an opening tag. Tags without a mark of their own, and comments, give none.
    const std::vector<std::pair<QString, std::optional<Tag>>> cases{
        {"< / b >", Tag{"b", true, Marks::strong}},
        {"<B>", Tag{"b", false, Marks::strong}},
        {"<b/>", Tag{"b", false, Marks::strong}},
        {"<kbd class='x'>", Tag{"kbd", false, Marks::code}},
        {"</del>", Tag{"del", true, Marks::strike}},
        {"<em>", Tag{"em", false, Marks::emphasis}},
        {"<h2>", std::nullopt},
        {"<span>", std::nullopt},
        {"<!-- b -->", std::nullopt},
    };
    for (const auto& [raw, tag] : cases)
        EXPECT_EQ(MarkdownExtras::inlineTag(raw), tag) << raw.toStdString();
}

TEST(MarkdownExtrasTests, DrawsAndEmbeds) {
    EXPECT_TRUE(MarkdownExtras::draws("<svg viewBox=\"0 0 10 10\"><rect/></svg>"));
    EXPECT_TRUE(MarkdownExtras::draws("<canvas id=c></canvas><script>draw()</script>"));
    // Holding a drawing is not enough: a whole page around it, or a link inside it, rules the
    // fragment out.
    EXPECT_FALSE(MarkdownExtras::draws("<html><body><svg><rect/></svg></body></html>"));
    EXPECT_FALSE(MarkdownExtras::draws("<div>words</div>"));
    EXPECT_FALSE(MarkdownExtras::draws("<svg><a href='x'>t</a></svg>"));

    // The info string is compared whole and without regard to case, so a second word makes it no
    // embed. "html" gives none too, which leaves such a fence to be imported as ordinary code.
    EXPECT_EQ(MarkdownExtras::embed(QStringLiteral("MATH")), Block::Embed::math);
    EXPECT_EQ(MarkdownExtras::embed(QStringLiteral("Mermaid")), Block::Embed::mermaid);
    EXPECT_EQ(MarkdownExtras::embed(QStringLiteral("mermaid graph")), std::nullopt);
    EXPECT_EQ(MarkdownExtras::embed(QStringLiteral("html")), std::nullopt);
    EXPECT_EQ(MarkdownExtras::embed(std::nullopt), std::nullopt);
}

TEST(FigureCheckTests, HtmlProblems) {
    // None means that the fragment may be shown; otherwise the answer is the reason. A call is
    // recognised with a space before its bracket. The same script host passes over https and is
    // named as the problem over http, and hosts are reported in lower case. Comments and styles do
    // not count as something to see.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>", std::nullopt},
        {"<p>Some words</p>", std::nullopt},
        {"<!DOCTYPE html><p>x</p>", "a whole page"},
        {"<iframe src=x></iframe>", "reaches outside the figure"},
        {"<script>fetch ('/x')</script>", "reaches outside the figure"},
        {"<script>localStorage.x = 1</script>", "reaches outside the figure"},
        {"<script src=\"https://cdn.jsdelivr.net/npm/d3\"></script>", std::nullopt},
        {"<script src=\"http://cdn.jsdelivr.net/x.js\"></script>", "loads from cdn.jsdelivr.net"},
        {"<img src='//Evil.example/x.png'><svg></svg>", "loads from evil.example"},
        {"<div><!-- hidden --> <style>p{}</style></div>", "shows nothing"},
        {QString(600'001, u'x'), "too long"},
    };
    for (const auto& [html, problem] : cases)
        EXPECT_EQ(FigureCheck::htmlProblem(html), problem) << html.left(60).toStdString();
    // At exactly 600,000 characters the length no longer decides and a later check answers: bare
    // text without any element shows nothing.
    EXPECT_EQ(FigureCheck::htmlProblem(QString(600'000, u'x')), "shows nothing");
}

TEST(FigurePageTests, AspectFromViewBox) {
    // The aspect is height over width, so 400 by 300 gives 0.75 and 100 by 200 gives 2. A drawing
    // without a viewBox is passed over for the next one. Fewer than four numbers, a zero width, an
    // infinite side or one above 4000 give none. The expected quotients are exact in binary, so
    // they can be compared without a tolerance.
    const std::vector<std::pair<QString, std::optional<double>>> cases{
        {"<svg viewBox=\"0 0 400 300\">", 0.75},
        {"<SVG VIEWBOX='0,0,400,300'>", 0.75},
        {"<svg width=1><g/></svg><svg viewBox=\"0 0 100 200\">", 2.0},
        {"<svg viewBox=\"0 0 400\">", std::nullopt},
        {"<svg viewBox=\"0 0 0 300\">", std::nullopt},
        {"<svg viewBox=\"0 0 4000 4000\">", 1.0},
        {"<svg viewBox=\"0 0 4001 300\">", std::nullopt},
        {"<svg viewBox=\"0 0 inf 300\">", std::nullopt},
        {"<div>no drawing</div>", std::nullopt},
    };
    for (const auto& [fragment, aspect] : cases)
        EXPECT_EQ(FigurePage::aspect(fragment), aspect) << fragment.toStdString();
}
