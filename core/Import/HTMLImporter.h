#pragma once

#include "Import/HtmlTree.h"
#include "Model/DocumentBuilder.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumera {

// Turns the body of an HTML page (a whole page or a captured fragment, read alike) into
// blocks: running text, headings, lists, quotes, preformatted text, data tables, images by
// their alternative text and inline emphasis, strong text, code and links. Page machinery
// (scripts, styles, forms controls, frames, drawings) is dropped, layout tables are
// unwrapped and markup deeper than 256 levels is read as its text.
namespace HTMLImporter {

// Elements nested deeper than this are read as their text, whatever is inside them.
inline constexpr int deepestLevel = 256;

// The blocks of the body of the HTML text, ids b1, b2, ...; none when the page has no body.
std::vector<Block> blocks(const QString& html);
// The blocks of a parsed page's body. Changes the tree: the caller must not need it again.
std::vector<Block> blocks(HtmlNode& body);

// The page tree of the HTML text, with markup nested far deeper than the walk reads made
// text first (see limitNesting).
HtmlTree parse(const QString& html);

// The HTML with the tags of elements opened below `deepest` open elements left out, their
// text kept, or none when no element stands that deep. The depth is an estimate made without
// building the tree, so `deepest` must stay well above the level the walk flattens at.
std::optional<std::string> limitNesting(std::string_view html, int deepest);

bool isBlockTag(std::string_view tag);
bool isMarkingTag(std::string_view tag);
// An element other than a block or marking element that holds a block element directly.
bool isWrapper(const HtmlNode& element);
// The alternative texts of the images of an element that shows images and no text, or none.
std::optional<std::vector<QString>> imageAlts(HtmlNode& element);
// The code language named by a "language-" or "lang-" class of the element or its code.
std::optional<QString> language(HtmlNode& element);
// The text of every text node inside the element, with a line feed for each "br".
QString rawText(const HtmlNode& element);
// Whether preformatted text reads as prose: long, in lines of words, with few code symbols
// and with sentence ends.
bool isPreformattedProse(const QString& text);
// The rows of the table itself ("tr" children, directly or in its row groups).
std::vector<HtmlNode*> ownRows(const HtmlNode& table);
// Whether the table only lays out content rather than holding data.
bool isLayout(const HtmlNode& table, const std::vector<HtmlNode*>& rows);
// The cells ("td", "th") of a row.
std::vector<HtmlNode*> cells(const HtmlNode& row);
// Replaces the content of every element at `deepestLevel` below root by its text.
void flattenDeepNesting(HtmlNode& root);

// The state of one walk over a body.
struct Walker {
    // Whether running text becomes paragraphs or quotes.
    enum class Context { plain, quote };

    DocumentBuilder builder;
    std::vector<Run> pending;         // running text not yet put out
    std::vector<QString> pendingAlts; // images standing alone in that text
    bool hasText = false;             // the pending text has more than white space
    std::optional<int> itemDepth;     // while inside a list item: its depth, for its blocks

    void container(HtmlNode& element, Context context);
    void block(HtmlNode& element, std::string_view tag, Context context);
    void flush(Context context);
    void collect(HtmlNode& node);
    // The runs of an inline element, appended to `runs`.
    void inlineRuns(HtmlNode& element, Marks marks, const std::optional<QString>& url,
                    std::vector<Run>& runs);
    void inlineChildren(HtmlNode& element, Marks marks, const std::optional<QString>& url,
                        std::vector<Run>& runs);
    void list(HtmlNode& element, bool ordered, int depth);
    // Gives back the running ordinal after the children.
    int listChildren(HtmlNode& element, bool ordered, int depth, int ordinal);
    void listItem(HtmlNode& element, int depth, std::optional<int> ordinal);

private:
    void preformatted(HtmlNode& pre);
    void prose(const QString& text);
    void table(HtmlNode& table, Context context);
};

} // namespace HTMLImporter

} // namespace lumera
