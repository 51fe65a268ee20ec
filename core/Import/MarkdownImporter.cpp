#include "Import/MarkdownImporter.h"

#include "Import/MarkdownExtras.h"
#include "Import/MarkdownWalker.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <memory>
#include <vector>

namespace lumera {

namespace {

struct ParserFree {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeFree {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

std::unique_ptr<cmark_parser, ParserFree> makeParser() {
    static const bool registered = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return true;
    }();
    (void)registered;
    std::unique_ptr<cmark_parser, ParserFree> parser(cmark_parser_new(CMARK_OPT_SMART));
    // Bare web addresses stay text: the autolink extension is left out on purpose.
    for (const char* name : {"table", "strikethrough", "tasklist"})
        cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension(name));
    return parser;
}

// At least as many as the blocks the tree gives: its block nodes, counted down through lists,
// items and quotes. Reserved at once, the blocks of a large file never grow by moving to an
// array twice the size while the old one is still held; room never touched costs no memory.
std::size_t blockNodes(cmark_node* document) {
    std::size_t count = 0;
    std::vector<cmark_node*> open{document};
    while (!open.empty()) {
        cmark_node* const node = open.back();
        open.pop_back();
        for (cmark_node* child = cmark_node_first_child(node); child;
             child = cmark_node_next(child)) {
            ++count;
            const cmark_node_type type = cmark_node_get_type(child);
            if (type == CMARK_NODE_LIST || type == CMARK_NODE_ITEM ||
                type == CMARK_NODE_BLOCK_QUOTE)
                open.push_back(child);
        }
    }
    return count;
}

} // namespace

namespace MarkdownImporter {

std::vector<Block> blocks(QString markdown) {
    // Each form of the text is let go once the next is made: the parse of a large file
    // holds only the tree and the blocks made so far.
    QByteArray bytes =
        limitNesting(MarkdownExtras::prepared(withoutFrontMatter(std::move(markdown)))).toUtf8();
    const auto parser = makeParser();
    cmark_parser_feed(parser.get(), bytes.constData(), size_t(bytes.size()));
    bytes = QByteArray();
    const std::unique_ptr<cmark_node, NodeFree> document(cmark_parser_finish(parser.get()));

    Walker walker;
    walker.builder.blocks.reserve(blockNodes(document.get()));
    for (cmark_node* child = cmark_node_first_child(document.get()); child;) {
        walker.block(child, {});
        cmark_node* const next = cmark_node_next(child);
        cmark_node_free(child);
        child = next;
    }
    return std::move(walker.builder).build();
}

} // namespace MarkdownImporter

} // namespace lumera
