#pragma once

#include "Model/TextRange.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

class QPainter;

namespace lumera {

// Text set for the page: its characters, the format of every run, and its paragraphs with
// their fixed line heights. The layout engine measures it and the page draws it through the
// same `layouts`, so that what is drawn lies exactly where the layout says.
struct AttributedString {
    struct Paragraph {
        TextRange range;       // its characters, its closing paragraph break included
        double lineHeight = 0; // every line of the paragraph is this high
        friend bool operator==(const Paragraph&, const Paragraph&) = default;
    };

    // A run's raise above the baseline in points (claim marks); QTextLayout has no such
    // attribute, so drawing moves those glyphs itself.
    static constexpr int raiseProperty = QTextFormat::UserProperty + 1;

    QString text;
    QList<QTextLayout::FormatRange> formats; // one per run, in order, covering the text
    std::vector<Paragraph> paragraphs;

    // One text layout per paragraph, lines broken at word boundaries (anywhere within a word
    // longer than the width) and placed as drawn: stacked from y 0, each line its paragraph's
    // height, its baseline centred on the glyphs' extent and never outside the line.
    std::vector<std::unique_ptr<QTextLayout>> layouts(double width) const;
    // Draws the text laid at `width` with its top-left corner at `origin`.
    void draw(QPainter& painter, QPointF origin, double width) const;
    // Draws layouts made by `layouts` once and kept, so scrolling never lays text out again.
    static void draw(QPainter& painter, QPointF origin,
                     const std::vector<std::unique_ptr<QTextLayout>>& laid);

    friend bool operator==(const AttributedString&, const AttributedString&) = default;
};

} // namespace lumera
