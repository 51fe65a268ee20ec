/*
 * Reduces imported blocks to kind and text, so that a test can compare a whole document with a
 * written list and get a readable print when they differ. Runs, ids, ticks and image sources are
 * left out of that view and need checks of their own.
 */
#pragma once

// What the importer tests share: fixture texts and a compact view of blocks.

#include "Model/Block.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace lumera::ImportTest {

using Kind = Block::Kind;
using Runs = std::vector<lumera::Run>;

// A file that won't open fails the test but does not stop it; the caller goes on with empty text.
inline QString fixture(const char* name) {
    QFile file(QStringLiteral(LUMERA_FIXTURES_DIR "/import/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

inline lumera::Run run(const QString& text, Marks marks = {},
                       std::optional<QString> url = std::nullopt) {
    return lumera::Run{text, marks, std::move(url)};
}

// Kind and plain text of each block: enough to read a whole document at a glance.
struct Shape {
    Kind kind;
    QString text;
    friend bool operator==(const Shape&, const Shape&) = default;
};

inline std::vector<Shape> shapes(const std::vector<Block>& blocks) {
    std::vector<Shape> out;
    for (const Block& block : blocks)
        out.push_back({block.kind, block.text()});
    return out;
}

// GoogleTest finds this by the argument's namespace, so it must stay beside Shape. A third
// numbered item prints its kind's number, then ":third #3 depth 0".
inline void PrintTo(const Shape& shape, std::ostream* os) {
    *os << int(shape.kind.which) << ":" << shape.text.toStdString();
    if (shape.kind.ordinal) *os << " #" << *shape.kind.ordinal;
    if (shape.kind.is(Kind::Case::listItem)) *os << " depth " << shape.kind.depth;
    if (shape.kind.listDepth) *os << " in list " << *shape.kind.listDepth;
    if (shape.kind.language) *os << " lang " << shape.kind.language->toStdString();
    if (!shape.kind.alt.isEmpty()) *os << " alt " << shape.kind.alt.toStdString();
    for (const auto& row : shape.kind.rows) {
        *os << " |";
        for (const QString& cell : row)
            *os << " " << cell.toStdString() << " |";
    }
}

} // namespace lumera::ImportTest
