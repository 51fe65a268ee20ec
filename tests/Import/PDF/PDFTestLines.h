#pragma once

#include "Import/PDF/PDFPageContent.h"
#include "Model/Block.h"

#include <QStringList>
#include <vector>

namespace lumera::PDFTest {

// A line as the page reader makes it: one run, its frame from its left edge, top, width and
// size, and its type shares.
struct LineSpec {
    double x = 72;
    double y = 100;
    double size = 10;
    double width = 0; // 0: half a size per character
    double mono = 0;
    double bold = 0;
    double italic = 0;
    const char* family = "Serif";
};

inline PDFLine line(const QString& text, LineSpec spec = {}) {
    PDFLine line;
    Marks marks;
    if (spec.bold >= 0.5) marks.insert(Marks::strong);
    if (spec.italic >= 0.5) marks.insert(Marks::emphasis);
    if (spec.mono >= 0.5) marks.insert(Marks::code);
    line.runs = {PDFRun{text, spec.size, marks}};
    const double width = spec.width > 0 ? spec.width : 0.5 * spec.size * double(text.size());
    line.frame = QRectF(spec.x, spec.y, width, spec.size);
    line.size = spec.size;
    line.mono = spec.mono;
    line.bold = spec.bold;
    line.italic = spec.italic;
    if (spec.family) line.family = QString::fromUtf8(spec.family);
    line.starts = {spec.x};
    return line;
}

inline PDFPageContent page(int index, std::vector<PDFLine> lines, QSizeF size = QSizeF(612, 792)) {
    PDFPageContent content;
    content.index = index;
    content.size = size;
    for (PDFLine& l : lines) {
        content.letters += int(l.text().size());
        content.items.push_back(PDFItem{std::move(l)});
    }
    return content;
}

// Each block as "kind: text": h1...h6, p, q, li<depth>[.<ordinal>], code, img, table; "@d" after
// the kind of a block inside a list item of depth d.
inline QStringList described(const std::vector<Block>& blocks) {
    QStringList out;
    for (const Block& block : blocks) {
        const Block::Kind& k = block.kind;
        QString kind;
        switch (k.which) {
        case Block::Kind::Case::heading: kind = "h" + QString::number(k.level); break;
        case Block::Kind::Case::paragraph: kind = "p"; break;
        case Block::Kind::Case::quote: kind = "q"; break;
        case Block::Kind::Case::listItem:
            kind = "li" + QString::number(k.depth) + (k.ordinal ? "." + QString::number(*k.ordinal) : QString());
            break;
        case Block::Kind::Case::code: kind = "code"; break;
        case Block::Kind::Case::image: kind = "img"; break;
        case Block::Kind::Case::table: kind = "table"; break;
        default: kind = "other"; break;
        }
        if (k.listDepth) kind += "@" + QString::number(*k.listDepth); // inside an item of that depth
        QString text = block.text();
        if (k.is(Block::Kind::Case::image)) text = k.alt;
        if (k.is(Block::Kind::Case::table)) {
            QStringList rows;
            for (const auto& row : k.rows)
                rows.append(QStringList(row.begin(), row.end()).join(u'|'));
            text = rows.join(u'/');
        }
        out.append(kind + ": " + text);
    }
    return out;
}

} // namespace lumera::PDFTest
