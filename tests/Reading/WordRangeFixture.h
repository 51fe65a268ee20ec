/*
 * Builds the blocks, documents and plans that the word-range tests read. The block helpers go
 * through textBlock, and planOf wraps their result in a document and plans it with default
 * options. Ids are chosen by the caller, since the tests refer to blocks by them.
 */
#pragma once

// Small documents for the word-range tests, built block by block.

#include "Model/Document.h"
#include "Reading/ReadingPlan.h"

#include <QString>
#include <vector>

namespace lumera::fixture {

inline Block textBlock(const QString& id, Block::Kind kind, const QString& text) {
    Block block;
    block.id = id;
    block.kind = std::move(kind);
    // Empty text leaves the block without runs instead of adding an empty one.
    if (!text.isEmpty()) block.runs = {Run{text, Marks(), std::nullopt}};
    return block;
}

inline Block textParagraph(const QString& id, const QString& text) {
    return textBlock(id, Block::Kind::paragraph(), text);
}

inline Block textHeading(const QString& id, const QString& text) {
    return textBlock(id, Block::Kind::heading(2), text);
}

inline Block code(const QString& id, const QString& text) {
    return textBlock(id, Block::Kind::code(QStringLiteral("swift")), text);
}

inline Block table(const QString& id, std::vector<std::vector<QString>> rows) {
    return textBlock(id, Block::Kind::table(std::move(rows)), {});
}

// The alternative text goes into the kind, not into a run, so the block's own text stays empty.
inline Block image(const QString& id, const QString& alt) {
    return textBlock(id, Block::Kind::image(alt), {});
}

inline Block separator(const QString& id) {
    return textBlock(id, Block::Kind::separator(), {});
}

inline Document document(std::vector<Block> blocks) {
    Document doc;
    doc.blocks = std::move(blocks);
    return doc;
}

// The false leaves section plans unused.
inline ReadingPlan planOf(std::vector<Block> blocks) {
    return ReadingPlan(document(std::move(blocks)), ReadingPlan::Options(), false);
}

} // namespace lumera::fixture
