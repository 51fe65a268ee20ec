/*
 * Turns the parsed Markdown tree into document blocks, added in reading order to one shared
 * builder. Block nodes go through a depth guard and are then sent on by type, with a context that
 * tells nested nodes whether they stand in a quote or a list item and how deep. Text inside them
 * becomes a flat list of runs, each with the marks and link address gathered on the way down.
 * Paragraphs are first tried as rows of images and as definition lists. Text is copied out of the
 * tree, which matters because the importer frees each top-level node as soon as it has been
 * walked.
 */
#include "Import/MarkdownWalker.h"

#include "Import/MarkdownExtras.h"
#include "Import/MarkdownImporter.h"
#include "Import/TextLines.h"
#include "Reading/TextPattern.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <cstring>

namespace lumera {

namespace MarkdownImporter {

namespace {

constexpr int deepest = 255; // levels beyond this are dropped (blocks) or flattened (inlines)

QString literal(cmark_node* node) {
    const char* text = cmark_node_get_literal(node);
    return text ? QString::fromUtf8(text) : QString();
}

// Makes a missing and an empty string the same, so a link without an address or a fence without a
// name gives none.
std::optional<QString> nonEmpty(const char* text) {
    if (!text || !*text) return std::nullopt;
    return QString::fromUtf8(text);
}

// Node types that come from extensions are not constants of the parser's enum and cannot be switch
// cases, so they are told apart by name.
bool isType(cmark_node* node, const char* name) {
    return std::strcmp(cmark_node_get_type_string(node), name) == 0;
}

// None means an item without a checkbox, which is not the same as false, an unticked one.
std::optional<bool> taskState(cmark_node* item) {
    if (!isType(item, "tasklist")) return std::nullopt;
    return cmark_gfm_extensions_get_tasklist_item_checked(item);
}

Run plain(const QString& text, Marks marks = {}, std::optional<QString> url = std::nullopt) {
    return lumera::Run{text, marks, std::move(url)};
}

void append(std::vector<Run>& runs, std::vector<Run>&& more) {
    runs.insert(runs.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
}

// The runs of one inline HTML node, applying its tag to the open-tag list.
void inlineHTML(cmark_node* node, Marks effective, const std::optional<QString>& url,
                std::vector<std::pair<QString, Marks>>& open, std::vector<Run>& runs) {
    static const TextPattern lineBreak(QStringLiteral("^<br\\s*/?>$"), TextPattern::caseless);
    const QString raw = literal(node);
    // A line break tag gives one space, as the breaks of Markdown itself do in Walker::inlines.
    if (lineBreak.foundIn(raw)) {
        runs.push_back(plain(QStringLiteral(" "), effective, url));
        return;
    }
    const auto tag = MarkdownExtras::inlineTag(raw);
    // A tag that carries no marks adds nothing, but the text around it is kept, since that stands
    // in nodes of its own.
    if (!tag) return;
    if (!tag->closes) {
        open.emplace_back(tag->name, tag->marks);
        return;
    }
    // Closes the innermost open tag of that name and leaves the others open: after b and i are
    // opened and b is closed, the text that follows is still emphasised. A closing tag with no
    // partner is ignored.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->first == tag->name) {
            // A reverse iterator's base lies one element further on, so it is advanced first to
            // erase the element found. The erase invalidates the iterator, hence the return at
            // once.
            open.erase(std::next(it).base());
            return;
        }
    }
}

} // namespace

// Gives the text of a node and everything below it without marks, as needed for image descriptions
// and for inlines nested too deep. Each break becomes a space, and inline HTML adds nothing.
QString flatText(cmark_node* node) {
    QString text;
    cmark_iter* iter = cmark_iter_new(node);
    cmark_event_type event;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        // Containers are reported on entering and on leaving; counting only the first keeps each
        // node to one visit.
        if (event != CMARK_EVENT_ENTER) continue;
        cmark_node* current = cmark_iter_get_node(iter);
        switch (cmark_node_get_type(current)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
            text += literal(current);
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            text += u' ';
            break;
        default:
            break;
        }
    }
    cmark_iter_free(iter);
    return text;
}

// Quotes, list items and unknown containers all come back through here for their children, so this
// one check bounds the recursion. A node beyond the bound is dropped with all it holds.
void Walker::block(cmark_node* node, Context context) {
    if (depth > deepest) return;
    ++depth;
    blockOfKind(node, context);
    --depth;
}

void Walker::blockOfKind(cmark_node* node, Context context) {
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_HEADING:
        builder.add(Block::Kind::heading(cmark_node_get_heading_level(node)),
                    inlines(cmark_node_first_child(node), nullptr, {}, std::nullopt, 0));
        return;
    case CMARK_NODE_PARAGRAPH:
        paragraph(node, context);
        return;
    case CMARK_NODE_LIST:
        list(node, context);
        return;
    case CMARK_NODE_BLOCK_QUOTE:
        // The children take the quote's place but keep the surrounding item's depth in within.
        // Only paragraphs become quote blocks; a heading or code block in a quote keeps its own
        // kind.
        for (cmark_node* child = cmark_node_first_child(node); child;
             child = cmark_node_next(child))
            block(child, {Context::Where::quote, 0, context.within});
        return;
    case CMARK_NODE_CODE_BLOCK:
        codeBlock(node, context);
        return;
    case CMARK_NODE_THEMATIC_BREAK:
        builder.add(Block::Kind::separator(), {});
        return;
    case CMARK_NODE_HTML_BLOCK: {
        const QString raw = literal(node);
        // A drawing is kept whole as its source; other HTML is read into ordinary blocks.
        if (MarkdownExtras::draws(raw))
            builder.add(Block::Kind::embed(Block::Embed::html), {plain(raw)});
        else
            html(raw);
        return;
    }
    default:
        break;
    }
    if (isType(node, "table")) {
        table(node);
        return;
    }
    // A node of an unknown kind gives no block itself, but its children are walked as if they
    // stood in its place.
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child))
        block(child, context);
}

void Walker::paragraph(cmark_node* node, Context context) {
    // Images are tried first, so a paragraph of images alone gives one image block for each and no
    // text block.
    if (const auto found = images(node)) {
        for (const Image& image : *found)
            builder.addImage(image.alt, image.source, context.within);
        return;
    }
    // Each definition becomes a list item at depth 0, whatever the context.
    if (const auto found = definitions(node)) {
        for (const std::vector<Run>& entry : *found)
            builder.add(Block::Kind::listItem(0), entry);
        return;
    }
    const Block::Kind kind = context.where == Context::Where::quote
                                 ? Block::Kind::quote(context.within)
                                 : Block::Kind::paragraph(context.within);
    builder.add(kind, inlines(cmark_node_first_child(node), nullptr, {}, std::nullopt, 0));
}

void Walker::list(cmark_node* node, Context context) {
    // A list directly inside an item goes one level deeper, while one at the top or inside a quote
    // starts at 0. For an item "a" holding a list with "b", a gets depth 0 and b depth 1.
    const int listDepth = context.where == Context::Where::item ? context.depth + 1 : 0;
    const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
    int ordinal = cmark_node_get_list_start(node);
    for (cmark_node* item = cmark_node_first_child(node); item; item = cmark_node_next(item)) {
        // Only the list's first number is read and the rest are counted from it: a list written 3,
        // 3, 3 gives 3, 4, 5.
        const std::optional<int> number = ordered ? std::optional<int>(ordinal++) : std::nullopt;
        bool placed = false;
        for (cmark_node* child = cmark_node_first_child(item); child;
             child = cmark_node_next(child)) {
            // The first paragraph that is not just images becomes the item's own block, with its
            // number and checkbox. The other children, before or after it, are walked as blocks
            // within the item. An item without such a paragraph gives no list item block.
            if (!placed && cmark_node_get_type(child) == CMARK_NODE_PARAGRAPH && !images(child)) {
                placed = true;
                builder.add(Block::Kind::listItem(listDepth, number),
                            inlines(cmark_node_first_child(child), nullptr, {}, std::nullopt, 0),
                            taskState(item));
                continue;
            }
            block(child, {Context::Where::item, listDepth, listDepth});
        }
    }
}

void Walker::table(cmark_node* node) {
    DocumentBuilder::Cells cells;
    for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
        // This reference holds only until the next row is added, which may move the rows.
        std::vector<std::vector<Run>>& cellRuns = cells.emplace_back();
        for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell))
            cellRuns.push_back(inlines(cmark_node_first_child(cell), nullptr, {}, std::nullopt, 0));
    }
    std::vector<std::optional<TableDetail::Alignment>> alignments;
    const uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
    const uint8_t* aligned = cmark_gfm_extensions_get_table_alignments(node);
    // Each column gets an entry, even an empty one for a column without alignment, so that places
    // in the list match column numbers. Without alignment data the list stays empty.
    for (uint16_t column = 0; aligned && column < columns; ++column) {
        switch (aligned[column]) {
        case 'l':
            alignments.emplace_back(TableDetail::Alignment::leading);
            break;
        case 'c':
            alignments.emplace_back(TableDetail::Alignment::center);
            break;
        case 'r':
            alignments.emplace_back(TableDetail::Alignment::trailing);
            break;
        default:
            alignments.emplace_back(std::nullopt);
        }
    }
    builder.addTable(cells, alignments);
}

void Walker::codeBlock(cmark_node* node, Context context) {
    const std::optional<QString> info = nonEmpty(cmark_node_get_fence_info(node));
    const QString code = literal(node);
    // This is the fence MarkdownExtras puts around drawings, though one typed by hand is treated
    // alike. Content that fails the drawing check is read as HTML instead of being shown as code.
    if (info == QStringLiteral("html-figure")) {
        if (MarkdownExtras::draws(code))
            builder.add(Block::Kind::embed(Block::Embed::html), {plain(code)});
        else
            html(code);
        return;
    }
    if (const auto embed = MarkdownExtras::embed(info)) {
        builder.add(Block::Kind::embed(*embed), {plain(code)});
        return;
    }
    // The info string is passed on whole, or as none for code without one.
    builder.add(Block::Kind::code(info, context.within), {plain(code)});
}

void Walker::html(const QString& html) {
    const auto blocks = htmlBlocks(html);
    if (!blocks) return;
    // Each block is copied so that its id can be replaced before it is moved into the builder.
    for (Block block : *blocks) {
        // Ids continue from the blocks already there: with four in the builder, the next one is
        // b5. The size must be read before the block is added.
        block.id = QStringLiteral("b") + QString::number(builder.blocks.size() + 1);
        builder.blocks.push_back(std::move(block));
    }
}

// Reads the siblings from first up to, but not including, stop; a null stop means to the end. Stop
// must be null, first itself or a later sibling, since nothing else ends the loop.
std::vector<Run> Walker::inlines(cmark_node* first, cmark_node* stop, Marks marks,
                                 const std::optional<QString>& url, int level) const {
    std::vector<Run> runs;
    // Too deep to recurse further: the text is kept with the marks gathered so far, but the
    // formatting below this level is lost.
    if (level > deepest) {
        for (cmark_node* node = first; node != stop; node = cmark_node_next(node))
            runs.push_back(plain(flatText(node), marks, url));
        return runs;
    }
    // Open HTML tags belong to this call alone, so one opened inside emphasis ends with it at the
    // latest.
    std::vector<std::pair<QString, Marks>> open;
    for (cmark_node* node = first; node != stop; node = cmark_node_next(node)) {
        // Worked out anew for each node, because a tag met earlier in the loop changes what
        // follows it. Children inherit the result, so emphasis after an opened b tag is strong as
        // well.
        Marks effective = marks;
        for (const auto& tag : open)
            effective.insert(tag.second);
        cmark_node* child = cmark_node_first_child(node);
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
            runs.push_back(plain(literal(node), effective, url));
            break;
        case CMARK_NODE_CODE:
            runs.push_back(plain(literal(node), effective | Marks::code, url));
            break;
        case CMARK_NODE_EMPH:
            append(runs, inlines(child, nullptr, effective | Marks::emphasis, url, level + 1));
            break;
        case CMARK_NODE_STRONG:
            append(runs, inlines(child, nullptr, effective | Marks::strong, url, level + 1));
            break;
        case CMARK_NODE_LINK:
            // A link with an empty address still gets the link mark, but its runs carry no
            // address.
            append(runs, inlines(child, nullptr, effective | Marks::link,
                                 nonEmpty(cmark_node_get_url(node)), level + 1));
            break;
        case CMARK_NODE_IMAGE: {
            // An image among other text is reduced to its description, and one without a
            // description leaves nothing.
            const QString alt = flatText(node);
            if (!alt.isEmpty()) runs.push_back(plain(alt, effective, url));
            break;
        }
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            runs.push_back(plain(QStringLiteral(" "), effective, url));
            break;
        case CMARK_NODE_HTML_INLINE:
            inlineHTML(node, effective, url, open, runs);
            break;
        default: {
            // Nodes of other kinds are read through to their children with no mark added.
            const Marks more = isType(node, "strikethrough") ? Marks::strike : Marks();
            append(runs, inlines(child, nullptr, effective | more, url, level + 1));
        }
        }
    }
    return runs;
}

// Gives the images of a paragraph that holds nothing else but breaks and white space, or none as
// soon as anything else turns up.
std::optional<std::vector<Walker::Image>> Walker::images(cmark_node* paragraph) const {
    std::vector<Image> found;
    for (cmark_node* node = cmark_node_first_child(paragraph); node; node = cmark_node_next(node)) {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_IMAGE:
            found.push_back({flatText(node), nonEmpty(cmark_node_get_url(node))});
            break;
        case CMARK_NODE_LINK:
            // Images wrapped in a link count too, but the link's own address is not kept; any
            // other content in the link makes this an ordinary paragraph.
            for (cmark_node* inner = cmark_node_first_child(node); inner;
                 inner = cmark_node_next(inner)) {
                if (cmark_node_get_type(inner) != CMARK_NODE_IMAGE) return std::nullopt;
                found.push_back({flatText(inner), nonEmpty(cmark_node_get_url(inner))});
            }
            break;
        case CMARK_NODE_TEXT:
            if (!TextLines::trimmed(literal(node)).isEmpty()) return std::nullopt;
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            break;
        default:
            return std::nullopt;
        }
    }
    // An empty paragraph also gives none, so a caller that gets a list can count on at least one
    // image.
    if (found.empty()) return std::nullopt;
    return found;
}

// Reads a term line followed by lines that open with a colon. The lines "Tea", ": a drink" and ":
// a meal" give the entries "Tea: a drink" and "Tea: a meal". One line that does not fit turns the
// whole paragraph down.
std::optional<std::vector<std::vector<Run>>> Walker::definitions(cmark_node* paragraph) const {
    // Lines: sibling ranges cut at soft breaks.
    std::vector<std::pair<cmark_node*, cmark_node*>> lines;
    cmark_node* start = cmark_node_first_child(paragraph);
    for (cmark_node* node = start; node; node = cmark_node_next(node)) {
        if (cmark_node_get_type(node) != CMARK_NODE_SOFTBREAK) continue;
        lines.emplace_back(start, node);
        start = cmark_node_next(node);
    }
    if (lines.empty()) return std::nullopt;
    lines.emplace_back(start, nullptr);
    // An empty first line means there is no term to define.
    if (lines.front().first == lines.front().second) return std::nullopt;

    // A line opening with text that has no colon first cannot be a definition: most
    // paragraphs are turned away here before any run is made.
    for (size_t i = 1; i < lines.size(); ++i) {
        cmark_node* first = lines[i].first;
        if (first == lines[i].second || cmark_node_get_type(first) != CMARK_NODE_TEXT) continue;
        const char* text = cmark_node_get_literal(first);
        if (text == nullptr || text[0] != ':') return std::nullopt;
    }

    std::vector<std::vector<Run>> definitions;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<Run> runs = inlines(lines[i].first, lines[i].second, {}, std::nullopt, 0);
        // The colon must be plain text: one inside code, emphasis or a link does not open a
        // definition.
        if (runs.empty() || !runs.front().marks.isEmpty()) return std::nullopt;
        const QString& text = runs.front().text;
        if (!text.startsWith(QStringLiteral(": ")) && !text.startsWith(QStringLiteral(":\t")))
            return std::nullopt;
        // Drops the colon and the white space after it, two characters in either form.
        runs.front().text.remove(0, 2);
        definitions.push_back(std::move(runs));
    }
    const std::vector<Run> term =
        inlines(lines.front().first, lines.front().second, {}, std::nullopt, 0);
    // The term is copied in front of each definition, because every entry becomes a block of its
    // own.
    for (std::vector<Run>& definition : definitions) {
        std::vector<Run> entry = term;
        entry.push_back(plain(QStringLiteral(": ")));
        append(entry, std::move(definition));
        definition = std::move(entry);
    }
    return definitions;
}

} // namespace MarkdownImporter

} // namespace lumera
