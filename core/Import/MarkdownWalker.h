#pragma once

#include "Model/DocumentBuilder.h"

#include <QString>
#include <optional>
#include <vector>

struct cmark_node;

namespace lumera {

namespace MarkdownImporter {

// Where a block node stands: at the top, inside a quote, or inside a list item of a list
// at `depth`; `within` is the depth of the innermost list item around it, through quotes.
struct Context {
    enum class Where { top, quote, item };
    Where where = Where::top;
    int depth = 0;
    std::optional<int> within;
};

// Turns cmark-gfm's node tree into blocks, one conversion per walker. Recursion is bounded:
// block nodes below 256 levels are dropped, inline nodes below 256 levels flattened.
struct Walker {
    struct Image {
        QString alt;
        std::optional<QString> source;
    };

    DocumentBuilder builder;
    int depth = 0;

    void block(cmark_node* node, Context context);
    // The runs of the sibling nodes from `first` up to, not including, `stop`.
    std::vector<Run> inlines(cmark_node* first, cmark_node* stop, Marks marks,
                             const std::optional<QString>& url, int depth) const;
    std::optional<std::vector<Image>> images(cmark_node* paragraph) const;
    std::optional<std::vector<std::vector<Run>>> definitions(cmark_node* paragraph) const;

private:
    void blockOfKind(cmark_node* node, Context context);
    void paragraph(cmark_node* node, Context context);
    void list(cmark_node* node, Context context);
    void table(cmark_node* node);
    void codeBlock(cmark_node* node, Context context);
    void html(const QString& html);
};

// The plain text of a node and everything under it, gathered without recursion.
QString flatText(cmark_node* node);

} // namespace MarkdownImporter

} // namespace lumera
