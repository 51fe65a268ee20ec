/*
 * Turns HTML into a list of blocks and holds the rules for reading single elements, tables and
 * preformatted text. The text is parsed with its nesting limited, then the body loses its scripts,
 * controls and similar elements, has its deepest levels flattened to text, and is handed to a
 * Walker whose builder yields the blocks. The tree is changed in place on the way, so a body
 * passed in is not the same afterwards. The helpers in between look at one element or text at a
 * time and keep no state besides selectors and patterns built once.
 */
#include "Import/HTMLImporter.h"

#include "Import/HtmlSelector.h"
#include "Reading/TextPattern.h"

#include <algorithm>
#include <array>

namespace lumera {

namespace HTMLImporter {

namespace {

// Markup opened below this many elements is taken as text before parsing: the parser slows
// down with the square of the depth, and the walk reads anything below `deepestLevel` under
// the body as text anyway. The margin covers the estimate's errors.
constexpr int deepestParsed = deepestLevel + 64;

// Names are compared exactly, so tags must come in lower case. Keep the count equal to the number
// of names: surplus slots would be empty strings and match an empty tag name. Line breaks and
// rules count as blocks too.
constexpr std::array<std::string_view, 43> blockTagList{
    "address",  "article",    "aside",  "body",  "center", "details",    "dialog", "div",
    "fieldset", "figure",     "footer", "form",  "header", "html",       "main",   "nav",
    "section",  "blockquote", "dd",     "dl",    "dt",     "figcaption", "p",      "pre",
    "summary",  "h1",         "h2",     "h3",    "h4",     "h5",         "h6",     "li",
    "ol",       "ul",         "table",  "tbody", "thead",  "tfoot",      "tr",     "td",
    "th",       "hr",         "br"};

constexpr std::array<std::string_view, 11> markingTagList{
    "strong", "b", "em", "i", "cite", "code", "kbd", "samp", "tt", "a", "img"};

// The 19 characters that mark preformatted text as code.
constexpr std::u16string_view codeSymbols = u"{}[]();=<>$#*\\|_`~^";

constexpr int proseWords = 200;      // fewer words: never prose
constexpr int proseLineWords = 5;    // lettered pieces that make a line a prose line
constexpr double mostSymbols = 0.04; // share of code symbols at which text is code
constexpr int wordsPerSentence = 60; // at least one sentence end per this many words

template <size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view tag) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

bool hasLetter(QStringView piece) {
    for (qsizetype i = 0; i < piece.size(); ++i) {
        char32_t c = piece[i].unicode();
        // A surrogate pair is joined before the test, since neither half is a letter by itself;
        // letters beyond the first 65,536 code points would be missed otherwise.
        if (QChar::isHighSurrogate(c) && i + 1 < piece.size() && piece[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(piece[i], piece[i + 1]);
            ++i;
        }
        if (QChar::isLetter(c)) return true;
    }
    return false;
}

// The white-space-separated pieces of the text.
QList<QStringView> pieces(QStringView text) {
    QList<QStringView> found;
    qsizetype start = -1;
    // The index runs one past the last character, and that position counts as a space, so a piece
    // reaching the end of the text is closed like the others. The pieces are views and must not
    // outlive the text.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text[i].isSpace();
        if (!space && start < 0) start = i;
        if (space && start >= 0) {
            found.push_back(text.mid(start, i - start));
            start = -1;
        }
    }
    return found;
}

bool linesReadAsProse(QStringView text) {
    int nonBlank = 0;
    int prose = 0;
    for (QStringView line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QList<QStringView> words = pieces(line);
        if (words.isEmpty()) continue;
        ++nonBlank;
        const auto lettered = std::count_if(words.begin(), words.end(), hasLetter);
        if (lettered >= proseLineWords) ++prose;
    }
    // Half of the non-blank lines is enough: 5 prose lines out of 10 pass, 4 do not. A text
    // without any such line passes as well; the word minimum in isPreformattedProse rules it out
    // earlier.
    return 2 * prose >= nonBlank;
}

bool fewCodeSymbols(QStringView text) {
    qsizetype characters = 0;
    qsizetype symbols = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair or a letter with its combining marks counts once.
        if (c.isSpace() || c.isLowSurrogate() || c.isMark()) continue;
        ++characters;
        if (codeSymbols.find(c.unicode()) != std::u16string_view::npos) ++symbols;
    }
    // The share is taken of the counted characters, without white space: 39 symbols in 1000 pass,
    // 41 do not. A text with no counted characters fails, as 0 is not less than 0.
    return double(symbols) < mostSymbols * double(characters);
}

qsizetype sentenceEnds(const QString& text) {
    // The mark must follow a lower-case letter and stand before white space or the end, so "Stop.
    // Go on!" counts 2 while "3.14" and "U.S. " count none.
    static const TextPattern sentenceEnd(QStringLiteral("\\p{Ll}[.!?](\\s|$)"));
    qsizetype count = 0;
    qsizetype from = 0;
    while (const auto match = sentenceEnd.find(text, from)) {
        ++count;
        from = match->end;
    }
    return count;
}

} // namespace

bool isBlockTag(std::string_view tag) {
    return contains(blockTagList, tag);
}

bool isMarkingTag(std::string_view tag) {
    return contains(markingTagList, tag);
}

// An element that is neither block nor marking but has a block as a direct child, such as a span
// around a div. Blocks further down do not count.
bool isWrapper(const HtmlNode& element) {
    if (isBlockTag(element.tagName()) || isMarkingTag(element.tagName())) return false;
    const auto& children = element.children();
    return std::any_of(children.begin(), children.end(), [](const auto& child) {
        return child->isElement() && isBlockTag(child->tagName());
    });
}

std::optional<std::vector<QString>> imageAlts(HtmlNode& element) {
    static const HtmlSelector images("img");
    const std::vector<HtmlNode*> found = selectAll(element, images);
    // Any text in the element means it is more than images, so no list is returned. Otherwise
    // there is one entry for each image found, which keeps the count of images right.
    if (found.empty() || !element.text().empty()) return std::nullopt;
    std::vector<QString> alts;
    for (const HtmlNode* image : found)
        alts.push_back(QString::fromStdString(image->attribute("alt")));
    return alts;
}

std::optional<QString> language(HtmlNode& element) {
    static const HtmlSelector codes("code");
    // The element's own classes are tried before those of the code elements inside it, and the
    // first class with a known prefix wins: "language-cpp" gives "cpp" and "lang-py" gives "py".
    std::vector<HtmlNode*> candidates{&element};
    for (HtmlNode* code : selectAll(element, codes))
        if (code != &element) candidates.push_back(code);
    for (const HtmlNode* candidate : candidates)
        for (const std::string& name : candidate->classNames()) {
            for (std::string_view prefix : {"language-", "lang-"})
                if (name.starts_with(prefix))
                    return QString::fromStdString(name.substr(prefix.size()));
        }
    return std::nullopt;
}

QString rawText(const HtmlNode& element) {
    std::string text;
    // An explicit stack takes the place of recursion, so deep markup does not use up the call
    // stack. Children are pushed last to first, which makes them come off in document order.
    std::vector<const HtmlNode*> stack{&element};
    while (!stack.empty()) {
        const HtmlNode* node = stack.back();
        stack.pop_back();
        if (node->isText())
            text += node->wholeText();
        else if (node->tagName() == "br")
            text += '\n';
        const auto& children = node->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(it->get());
    }
    return QString::fromStdString(text);
}

bool isPreformattedProse(const QString& text) {
    const qsizetype words = pieces(text).size();
    if (words < proseWords) return false;
    if (!linesReadAsProse(text) || !fewCodeSymbols(text)) return false;
    // The number of sentence ends needed grows with the text: 200 words need 4, since 3 cover only
    // 180. A text without any sentence end is never prose.
    return words <= wordsPerSentence * sentenceEnds(text);
}

std::vector<HtmlNode*> cells(const HtmlNode& row) {
    std::vector<HtmlNode*> found;
    for (const auto& child : row.children())
        if (child->isElement() && (child->tagName() == "td" || child->tagName() == "th"))
            found.push_back(child.get());
    return found;
}

// Looks at direct children and at those of the table's sections only, so rows of a table nested in
// a cell stay out. Rows keep their source order, even when a footer stands before the body.
std::vector<HtmlNode*> ownRows(const HtmlNode& table) {
    std::vector<HtmlNode*> rows;
    for (const auto& child : table.children()) {
        if (!child->isElement()) continue;
        const std::string& tag = child->tagName();
        if (tag == "tr") {
            rows.push_back(child.get());
        } else if (tag == "thead" || tag == "tbody" || tag == "tfoot") {
            for (const auto& row : child->children())
                if (row->isElement() && row->tagName() == "tr") rows.push_back(row.get());
        }
    }
    return rows;
}

// Expects the table's own rows, as ownRows gives them. A role settles it first; then a table in
// which no row has two cells is layout, which includes a table without rows, and so is one with
// block content in any cell.
bool isLayout(const HtmlNode& table, const std::vector<HtmlNode*>& rows) {
    const QString role = QString::fromStdString(table.attribute("role")).toLower();
    if (role == QStringLiteral("presentation") || role == QStringLiteral("none")) return true;
    if (std::none_of(rows.begin(), rows.end(),
                     [](HtmlNode* row) { return cells(*row).size() >= 2; }))
        return true;
    static const HtmlSelector blockContent(
        "p, div, ul, ol, h1, h2, h3, h4, h5, h6, pre, blockquote, table");
    for (HtmlNode* row : rows)
        for (HtmlNode* cell : cells(*row))
            if (selectFirst(*cell, blockContent) != nullptr) return true;
    return false;
}

// The root is at depth 0 and elements down to deepestLevel stay. One at that depth which still has
// element children gets its whole subtree replaced by its text; one holding text alone is left
// untouched. The walk uses its own stack because the tree may be deep.
void flattenDeepNesting(HtmlNode& root) {
    std::vector<std::pair<HtmlNode*, int>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto [element, depth] = stack.back();
        stack.pop_back();
        if (depth < deepestLevel) {
            for (const auto& child : element->children())
                if (child->isElement()) stack.emplace_back(child.get(), depth + 1);
            continue;
        }
        const auto& children = element->children();
        if (std::none_of(children.begin(), children.end(),
                         [](const auto& child) { return child->isElement(); }))
            continue;
        // The text has to be taken before the children are removed, as it is gathered from them.
        std::string text = element->text();
        element->removeAllChildren();
        element->appendText(std::move(text));
    }
}

HtmlTree parse(const QString& html) {
    // The view below points into these bytes, so they must stay alive until parsing has ended.
    const QByteArray bytes = html.toUtf8();
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    if (const auto limited = limitNesting(text, deepestParsed)) return HtmlTree::parse(*limited);
    return HtmlTree::parse(text);
}

std::vector<Block> blocks(const QString& html) {
    HtmlTree tree = parse(html);
    HtmlNode* body = tree.body();
    // The tree ends with this call, so the blocks must not refer to its nodes. Without a body the
    // result is empty.
    return body != nullptr ? blocks(*body) : std::vector<Block>{};
}

std::vector<Block> blocks(HtmlNode& body) {
    static const HtmlSelector removed(
        "script, style, noscript, template, svg, button, input, select, textarea, iframe, canvas");
    // Unwanted elements go before flattening: once a subtree has become plain text, a selector can
    // no longer find the script or style in it.
    removeAll(body, removed);
    flattenDeepNesting(body);
    Walker walker;
    walker.container(body, Walker::Context::plain);
    walker.flush(Walker::Context::plain);
    return std::move(walker.builder).build();
}

} // namespace HTMLImporter

} // namespace lumera
