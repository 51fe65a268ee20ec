/*
 * Walks the tree of an HTML body and puts out blocks in document order through the builder.
 * Running text gathers in the walker's pending runs across siblings and wrappers until a block
 * element or the end of the enclosing block flushes it. Lists keep their runs locally instead, and
 * note the current item's depth so that blocks flushed inside an item carry it. Whoever calls
 * container must flush afterwards, or trailing text would leak into the next block. Preformatted
 * prose takes a detour through the Markdown importer and can come back into this walk.
 */
#include "Import/HTMLImporter.h"
#include "Import/HtmlSelector.h"
#include "Import/MarkdownImporter.h"
#include "Import/PlainTextImporter.h"

#include <algorithm>
#include <utility>
#include <climits>

namespace lumera {

namespace HTMLImporter {

namespace {

// Prose in preformatted text goes through Markdown, whose HTML comes back here: a page can
// nest that loop as often as its size allows, so beyond this many turns prose stays code.
constexpr int deepestProse = 8;
// Counts the prose turns now running on this thread. It lives outside the walker because a nested
// turn does not share the outer walker's members.
thread_local int proseDepth = 0;

bool isBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// No runs at all count as blank too, which lets the list code test before putting out a block.
bool isBlank(const std::vector<Run>& runs) {
    return std::all_of(runs.begin(), runs.end(), [](const Run& run) { return isBlank(run.text); });
}

Run plain(QString text, Marks marks = {}, const std::optional<QString>& url = std::nullopt) {
    return Run{std::move(text), marks, url};
}

Run textRun(const HtmlNode& node, Marks marks = {},
            const std::optional<QString>& url = std::nullopt) {
    return plain(QString::fromStdString(node.wholeText()), marks, url);
}

// "h3" gives 3, while "hr" gives none because its second character is not a digit from 1 to 6.
std::optional<int> headingLevel(std::string_view tag) {
    if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') return tag[1] - '0';
    return std::nullopt;
}

// A list's first number: its "start" as a decimal integer with an optional sign, else 1.
int startOf(const HtmlNode& list) {
    const std::string start = list.attribute("start");
    size_t at = start.empty() || (start[0] != '+' && start[0] != '-') ? 0 : 1;
    // A missing value or a sign alone has no digits and gives 1. "-5" gives -5, and "3a" gives 1
    // rather than 3.
    if (at == start.size()) return 1;
    long long value = 0;
    for (size_t i = at; i < start.size(); ++i) {
        if (start[i] < '0' || start[i] > '9') return 1;
        value = value * 10 + (start[i] - '0');
        // Tested after each digit, so the long long cannot overflow however many digits follow,
        // and the negated value also fits an int.
        if (value > INT_MAX) return 1; // no ordinal that large can be kept
    }
    return start[0] == '-' ? int(-value) : int(value);
}

// Holds one prose turn for the length of a scope, so the count also falls when an exception leaves
// it. It cannot be copied, as a copy would count down twice.
struct ProseTurn {
    ProseTurn() { ++proseDepth; }
    ~ProseTurn() { --proseDepth; }
    ProseTurn(const ProseTurn&) = delete;
    ProseTurn& operator=(const ProseTurn&) = delete;
};

} // namespace

// For "one<p>two</p>three", "one" is flushed before the paragraph is walked, which keeps the
// order, and "three" is still pending on return.
void Walker::container(HtmlNode& element, Context context) {
    for (const auto& child : element.children()) {
        if (child->isElement() && isBlockTag(child->tagName())) {
            flush(context);
            block(*child, child->tagName(), context);
        } else if (child->isElement() && isWrapper(*child)) {
            container(*child, context); // running text runs on into the wrapper
        } else {
            collect(*child);
        }
    }
}

void Walker::collect(HtmlNode& node) {
    if (node.isText()) {
        pending.push_back(textRun(node));
        if (!isBlank(pending.back().text)) hasText = true;
        return;
    }
    std::vector<Run> runs;
    inlineRuns(node, {}, std::nullopt, runs);
    // Images without text are noted in `pendingAlts`, yet their alternative texts join the pending
    // runs as well. Which of the two is used is settled in flush: an image "Map" alone becomes an
    // image block, but followed by " north" it becomes the paragraph "Map north".
    if (auto alts = imageAlts(node)) {
        pendingAlts.insert(pendingAlts.end(), alts->begin(), alts->end());
    } else if (!isBlank(runs)) {
        hasText = true;
    }
    pending.insert(pending.end(), runs.begin(), runs.end());
}

void Walker::flush(Context context) {
    // Images become blocks of their own only if no real text gathered around them. White space
    // without images is still handed to the builder as a paragraph or quote.
    if (hasText || pendingAlts.empty()) {
        if (!pending.empty())
            builder.add(context == Context::quote ? Block::Kind::quote(itemDepth)
                                                  : Block::Kind::paragraph(itemDepth),
                        pending);
    } else {
        for (const QString& alt : pendingAlts)
            builder.add(Block::Kind::image(alt, itemDepth), {});
    }
    // The three fields describe the same stretch of text and must be reset together, or the next
    // flush would judge new text by old state.
    pending.clear();
    pendingAlts.clear();
    hasText = false;
}

// Marks and link target are passed down by value or const reference and combined on the way, so
// siblings do not affect each other: "<b>a<i>b</i></b>" gives "a" strong and "b" strong with
// emphasis.
void Walker::inlineRuns(HtmlNode& element, Marks marks, const std::optional<QString>& url,
                        std::vector<Run>& runs) {
    const std::string& tag = element.tagName();
    if (tag == "strong" || tag == "b") {
        inlineChildren(element, marks | Marks::strong, url, runs);
    } else if (tag == "em" || tag == "i" || tag == "cite") {
        inlineChildren(element, marks | Marks::emphasis, url, runs);
    } else if (tag == "code" || tag == "kbd" || tag == "samp" || tag == "tt") {
        // Code is taken as one run of its whole text, so emphasis or links nested inside it are
        // not kept.
        runs.push_back(plain(QString::fromStdString(element.text()), marks | Marks::code, url));
    } else if (tag == "a") {
        // An anchor without a target still gets the link mark but keeps the target passed in from
        // outside, if there is one.
        const std::string href = element.attribute("href");
        inlineChildren(element, marks | Marks::link,
                       href.empty() ? url : std::optional(QString::fromStdString(href)), runs);
    } else if (tag == "img") {
        if (std::string alt = element.attribute("alt"); !alt.empty())
            runs.push_back(plain(QString::fromStdString(alt), marks, url));
    } else if (tag == "br") {
        runs.push_back(plain(QStringLiteral(" "), marks, url));
    } else if (isBlockTag(tag)) {
        // Blocks are not split off within inline content. The spaces on both sides keep words
        // apart, so that "a<div>b</div>c" does not read "abc".
        runs.push_back(plain(QStringLiteral(" ")));
        inlineChildren(element, marks, url, runs);
        runs.push_back(plain(QStringLiteral(" ")));
    } else {
        inlineChildren(element, marks, url, runs);
    }
}

void Walker::inlineChildren(HtmlNode& element, Marks marks, const std::optional<QString>& url,
                            std::vector<Run>& runs) {
    for (const auto& child : element.children()) {
        if (child->isText())
            runs.push_back(textRun(*child, marks, url));
        else
            inlineRuns(*child, marks, url, runs);
    }
}

// Expects no pending text, as container flushes before calling it; older text would otherwise end
// up in this element's first block.
void Walker::block(HtmlNode& element, std::string_view tag, Context context) {
    if (const auto level = headingLevel(tag)) {
        std::vector<Run> runs;
        inlineChildren(element, {}, std::nullopt, runs);
        builder.add(Block::Kind::heading(*level), runs);
    } else if (tag == "p" || tag == "dt" || tag == "figcaption" || tag == "summary") {
        // The children are collected rather than walked by container, so a block nested in one of
        // these elements becomes part of its running text.
        for (const auto& child : element.children())
            collect(*child);
        flush(context);
    } else if (tag == "ul" || tag == "ol") {
        list(element, tag == "ol", 0);
    } else if (tag == "blockquote") {
        container(element, Context::quote);
        flush(Context::quote);
    } else if (tag == "pre") {
        preformatted(element);
    } else if (tag == "table") {
        table(element, context);
    } else if (tag == "hr") {
        // A "br" that reaches this chain adds nothing itself: in container, the flush before the
        // call has already ended the running text.
        builder.add(Block::Kind::separator(), {});
    } else if (tag != "br") {
        container(element, context);
        flush(context);
    }
}

void Walker::preformatted(HtmlNode& pre) {
    static const HtmlSelector codes("code");
    const bool hasCode = selectFirst(pre, codes) != nullptr;
    const std::optional<QString> name = language(pre);
    const QString text = rawText(pre);
    // A code element or a language name settles it as code, whatever the text looks like. Turns
    // start at depths 0 to 7, so prose nested inside eight turns stays code.
    if (!hasCode && !name && proseDepth < deepestProse && isPreformattedProse(text)) {
        prose(text);
        return;
    }
    builder.add(Block::Kind::code(name, itemDepth), {plain(text)});
}

// Preformatted prose reads like captured plain text; its blocks are added again here by
// kind and runs, so ids are given anew and asset, detail and checked state are not kept.
void Walker::prose(const QString& text) {
    const ProseTurn turn;
    for (const Block& found : MarkdownImporter::blocks(PlainTextImporter::prepare(text)))
        builder.add(found.kind, found.runs);
}

void Walker::table(HtmlNode& table, Context context) {
    const std::vector<HtmlNode*> rows = ownRows(table);
    if (!isLayout(table, rows)) {
        std::vector<std::vector<QString>> texts;
        for (HtmlNode* row : rows) {
            std::vector<QString>& cellTexts = texts.emplace_back();
            for (HtmlNode* cell : cells(*row))
                cellTexts.push_back(QString::fromStdString(cell->text()));
        }
        builder.add(Block::Kind::table(std::move(texts)), {});
        return;
    }
    for (HtmlNode* row : rows)
        for (HtmlNode* cell : cells(*row)) {
            // Each cell of a layout table is flushed on its own, so text from neighbouring cells
            // does not run together.
            container(*cell, context);
            flush(context);
        }
}

void Walker::list(HtmlNode& element, bool ordered, int depth) {
    listChildren(element, ordered, depth, startOf(element));
}

// Walks the children of a list, or of an element wrapped around some of its items, which is why
// the ordinal goes in and comes back out. With start 3, an item, a div holding one item and
// another item are numbered 3, 4 and 5.
int Walker::listChildren(HtmlNode& element, bool ordered, int depth, int ordinal) {
    std::vector<Run> loose; // text standing in the list outside any item
    auto flushLoose = [&] {
        if (!isBlank(loose)) builder.add(Block::Kind::listItem(depth), loose);
        loose.clear();
    };
    for (const auto& child : element.children()) {
        if (child->isText()) {
            loose.push_back(textRun(*child));
            continue;
        }
        const std::string& tag = child->tagName();
        const auto& inner = child->children();
        if (tag == "li") {
            flushLoose();
            listItem(*child, depth, ordered ? std::optional(ordinal) : std::nullopt);
            // Stops at INT_MAX, since going further would overflow; later items repeat that
            // number.
            if (ordinal < INT_MAX) ++ordinal;
        } else if (tag == "ul" || tag == "ol") {
            // Nested lists must be tested before the search for "li" children, which they would
            // also pass, merging their items into this list at the same depth.
            flushLoose();
            list(*child, tag == "ol", depth + 1);
        } else if (std::any_of(inner.begin(), inner.end(), [](const auto& grandchild) {
                       return grandchild->isElement() && grandchild->tagName() == "li";
                   })) {
            flushLoose();
            ordinal = listChildren(*child, ordered, depth, ordinal);
        } else if (isBlockTag(tag)) {
            flushLoose();
            block(*child, tag, Context::plain);
        } else {
            inlineRuns(*child, {}, std::nullopt, loose);
        }
    }
    flushLoose();
    return ordinal;
}

// The first text makes the item block and later text makes paragraphs at the same depth. In
// "one<p>two</p>three" the item takes "one" and "two" together, and "three" becomes a paragraph.
void Walker::listItem(HtmlNode& element, int depth, std::optional<int> ordinal) {
    std::vector<Run> runs;
    bool started = false; // once the item has its block, further text makes paragraphs
    // Kept on the side because an item in a nested list comes back through here, and the outer
    // item needs its own depth again afterwards.
    const std::optional<int> outerDepth = std::exchange(itemDepth, depth);
    auto put = [&] {
        builder.add(started ? Block::Kind::paragraph(depth) : Block::Kind::listItem(depth, ordinal),
                    runs);
        runs.clear();
        started = true;
    };
    for (const auto& child : element.children()) {
        if (child->isText()) {
            runs.push_back(textRun(*child));
            continue;
        }
        const std::string& tag = child->tagName();
        if (tag == "br") {
            runs.push_back(plain(QStringLiteral(" ")));
        } else if (tag == "ul" || tag == "ol") {
            // The item's own text goes out before its sublist, or the children would precede their
            // parent.
            if (!isBlank(runs)) put();
            list(*child, tag == "ol", depth + 1);
        } else if ((tag == "p" || tag == "div") && started) {
            if (!isBlank(runs)) put();
            block(*child, tag, Context::plain);
        } else if (tag == "p" || tag == "div") {
            inlineRuns(*child, {}, std::nullopt, runs);
            if (!isBlank(runs)) put();
        } else if (isBlockTag(tag)) {
            if (!isBlank(runs)) put();
            // `started` is left as it was: after a block that opens the item, the first text still
            // makes the item block with its number.
            block(*child, tag, Context::plain);
        } else if (started && isBlank(runs) && imageAlts(*child)) {
            // An image standing after the item's text is a figure of the item, not its words.
            collect(*child);
            flush(Context::plain);
        } else {
            inlineRuns(*child, {}, std::nullopt, runs);
        }
    }
    if (!isBlank(runs)) put();
    itemDepth = outerDepth;
}

} // namespace HTMLImporter

} // namespace lumera
