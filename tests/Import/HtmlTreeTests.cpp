/*
 * Parses markup with HtmlTree::parse and checks what the nodes and selectAll give back. One sample
 * page serves the tests of selecting, reading and rewriting; each of them parses it anew, so
 * changes to one tree do not show in another test. The other tests use extreme or broken input:
 * 100,000 nested elements, unclosed and crossed tags, and a page without a body.
 */
#include "Import/HtmlSelector.h"
#include "Import/HtmlTree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumera {
namespace {

// The page mixes upper-case and lower-case tags, spare spaces in a class, a comment and an image
// without alt. It has three p elements, two in the article and one in the footer; the one written
// inside the script is text and must not be counted.
const char* const page = R"(<!DOCTYPE html>
<html><head><title>Ignored</title><style>p { color: red }</style></head>
<BODY>
  <nav class="menu main"><a href="/">Home</a> <a href="/about">About</a></nav>
  <article id="story">
    <H1>Rivers &amp; Roads</H1>
    <p class=" lead  intro ">The <b>first</b>  line.<!-- a note --></p>
    <figure><img src="a.png" alt="A map"><img src="b.png"></figure>
    <script>var x = "<p>not text</p>";</script>
    <p>Second <em>para</em>.</p>
  </article>
  <footer><p>Copyright</p><button>Top</button></footer>
</body></html>)";

std::vector<std::string> tagsOf(const std::vector<HtmlNode*>& nodes) {
    std::vector<std::string> tags;
    for (const HtmlNode* node : nodes)
        tags.push_back(node->tagName());
    return tags;
}

TEST(HtmlTreeTests, SelectsTagListsInDocumentOrder) {
    struct Case {
        const char* selector;
        std::vector<std::string> tags;
    };
    // Results follow the document and not the selector, so " h1 ,nav " gives nav first. An empty
    // entry spoils the whole list: "p," does not even match p.
    const std::vector<Case> cases = {
        {"p", {"p", "p", "p"}},
        {"IMG", {"img", "img"}},
        {"script, style, button", {"script", "button"}}, // style is in head, outside body
        {" h1 ,nav ", {"nav", "h1"}},
        {"body", {"body"}}, // the root itself counts
        {"table", {}},
        {"", {}},
        {"p,", {}},
        {".lead", {}}, // forms the importer never asks for match nothing
        {"article > p", {}},
    };
    HtmlTree tree = HtmlTree::parse(page);
    ASSERT_NE(tree.body(), nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(tagsOf(selectAll(*tree.body(), c.selector)), c.tags) << c.selector;
}

TEST(HtmlTreeTests, ReadsTextAttributesAndClasses) {
    HtmlTree tree = HtmlTree::parse(page);
    HtmlNode* body = tree.body();
    ASSERT_NE(body, nullptr);
    auto paragraphs = selectAll(*body, "p");
    ASSERT_EQ(paragraphs.size(), 3u);
    // text() folds white space into single spaces, which hides the two spaces before "line." that
    // wholeText() shows further down.
    EXPECT_EQ(paragraphs[0]->text(), "The first line.");
    EXPECT_EQ(paragraphs[0]->classNames(), (std::vector<std::string>{"lead", "intro"}));
    EXPECT_EQ(paragraphs[1]->classNames(), std::vector<std::string>{});

    // Comments are dropped; text nodes keep their white space as written.
    auto children = paragraphs[0]->childNodes();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_TRUE(children[0]->isText());
    EXPECT_EQ(children[2]->wholeText(), "  line.");
    EXPECT_EQ(paragraphs[0]->childElements().size(), 1u);
    EXPECT_EQ(children[1]->parent(), paragraphs[0]);

    HtmlNode* heading = selectAll(*body, "h1").at(0);
    EXPECT_EQ(heading->text(), "Rivers & Roads"); // references decoded
    auto images = selectAll(*body, "img");
    EXPECT_EQ(images[0]->attribute("alt"), "A map");
    // A missing attribute reads as an empty string, so hasAttribute is needed to tell it from an
    // alt that is present but empty.
    EXPECT_EQ(images[1]->attribute("alt"), "");
    EXPECT_FALSE(images[1]->hasAttribute("alt"));
    EXPECT_EQ(selectAll(*body, "nav").at(0)->classNames(),
              (std::vector<std::string>{"menu", "main"}));
    EXPECT_EQ(selectAll(*body, "script").at(0)->text(), R"(var x = "<p>not text</p>";)");
}

TEST(HtmlTreeTests, RemovesAndRewritesNodes) {
    HtmlTree tree = HtmlTree::parse(page);
    HtmlNode* body = tree.body();
    // selectAll returns a finished list, so taking nodes out does not disturb a walk in progress.
    // None of these matches lies inside another, and the links disappear along with their nav.
    for (HtmlNode* node : selectAll(*body, "script, style, button, nav"))
        node->remove();
    EXPECT_EQ(body->text(), "Rivers & Roads The first line. Second para. Copyright");
    EXPECT_EQ(tagsOf(selectAll(*body, "script, button, nav, a")), std::vector<std::string>{});

    HtmlNode* article = selectAll(*body, "article").at(0);
    article->removeAllChildren();
    article->appendText(" replaced\n");
    EXPECT_EQ(article->childNodes().size(), 1u);
    EXPECT_EQ(article->childNodes()[0]->wholeText(), " replaced\n");
    EXPECT_EQ(body->text(), "replaced Copyright");

    // remove() returns the node it took out of the tree, and the checks on it go through that
    // result.
    auto detached = article->remove();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->parent(), nullptr);
    EXPECT_EQ(body->text(), "Copyright");
    EXPECT_EQ(tree.document().remove(), nullptr); // a root has nowhere to go
}

TEST(HtmlTreeTests, ParsesVeryDeepNestingWithoutRecursion) {
    // Spans, not divs: every div start tag makes gumbo search all open elements for a
    // paragraph to close, minutes at this depth; a span nests as deep for a fraction of a second.
    const int depth = 100000;
    std::string html = "<body>";
    for (int i = 0; i < depth; ++i)
        html += "<span>";
    html += "deep";
    for (int i = 0; i < depth; ++i)
        html += "</span>";
    html += "<p>after</p>";

    HtmlTree tree = HtmlTree::parse(html);
    ASSERT_NE(tree.body(), nullptr);
    // No space is put between the texts of neighbouring elements, so "deep" and "after" touch.
    EXPECT_EQ(tree.body()->text(), "deepafter");
    EXPECT_EQ(selectAll(*tree.body(), "span").size(), size_t(depth));
    EXPECT_EQ(selectAll(*tree.body(), "p").size(), 1u);
}

TEST(HtmlTreeTests, ToleratesMalformedMarkup) {
    struct Case {
        std::string html;
        const char* bodyText;
        std::vector<std::string> bodyTags;
    };
    // The "<p" inside the div tag is read as part of that tag, a lone td gets its tbody and tr,
    // and a reference to a surrogate becomes U+FFFD, whose UTF-8 form is the three bytes in the
    // expected text. The last string is given its length of 3, because construction from the bare
    // literal would stop at the zero character.
    const std::vector<Case> cases = {
        {"", "", {}},
        {"plain words", "plain words", {}},
        {"<p>one<p>two", "onetwo", {"p", "p"}},
        {"<b><i>crossed</b></i> tail", "crossed tail", {"b", "i"}},
        {"<div <p>x", "x", {"div"}},
        {"<table><td>cell</table>", "cell", {"table", "tbody", "tr", "td"}},
        {"</span>stray &bogus; &#xD800; <p", "stray &bogus; \xEF\xBF\xBD", {}},
        {std::string("a\0b", 3), "ab", {}},
    };
    for (const Case& c : cases) {
        HtmlTree tree = HtmlTree::parse(c.html);
        ASSERT_NE(tree.body(), nullptr) << c.html.c_str();
        EXPECT_EQ(tree.body()->text(), c.bodyText) << c.html.c_str();
        std::vector<std::string> tags;
        for (HtmlNode* node : selectAll(*tree.body(), "p, b, i, div, table, tbody, tr, td, span"))
            tags.push_back(node->tagName());
        EXPECT_EQ(tags, c.bodyTags) << c.html.c_str();
    }
}

TEST(HtmlTreeTests, FramesetPageHasNoBody) {
    // A frameset takes the place of the body in such a page, so callers have to check body() for
    // null before they use it.
    HtmlTree tree = HtmlTree::parse("<html><frameset><frame src=a></frameset></html>");
    EXPECT_EQ(tree.body(), nullptr);
}

} // namespace
} // namespace lumera
