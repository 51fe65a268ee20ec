/*
 * Works out a dot for each key-idea sentence that has a first line on the page, and paints those
 * the guide line does not cover. Making and painting are apart, so emphasis can be changed in
 * between.
 */
#include "canvas/PageGutter.h"

#include "canvas/PageSelection.h"
#include "reader/ReaderSession.h"
#include "style/Palette.h"

#include <QPainter>
#include <cmath>

namespace lumera::PageGutter {

bool guideCovers(const std::optional<QRectF>& guideLine, const QRectF& line) {
    return guideLine && std::abs(guideLine->center().y() - line.center().y()) < line.height() / 2;
}

QRectF box(const QRectF& firstLine) {
    // Runs from -26 to -5, so the dot's middle is at -15.5.
    return {boxLeft, firstLine.center().y() - boxSide / 2, boxSide, boxSide};
}

std::vector<Dot> dots(const ReaderSession& session, const PageSelection& page,
                      const std::optional<QRectF>& guideLine) {
    std::vector<Dot> made;
    for (int sentence : session.keyIdeas().sentencesOnPage()) {
        const std::optional<QRectF> line = page.firstLineRect(sentence);
        if (!line)
            continue;
        const bool lit = session.keyIdeas().lit() == sentence;
        made.push_back({sentence, box(*line), lit, guideCovers(guideLine, *line), lit ? 1.0 : 0.0});
    }
    return made;
}

void paint(QPainter& painter, const std::vector<Dot>& dots) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Dot& dot : dots) {
        if (dot.covered)
            continue;
        // Half emphasis gives opacity 0.775 and size 5 * 1.15 = 5.75.
        const double opacity = unlitOpacity + (1 - unlitOpacity) * dot.emphasis;
        const double size = dotSize * (1 + (litScale - 1) * dot.emphasis);
        painter.setBrush(Palette::color(Palette::claude, opacity));
        painter.drawEllipse(QRectF(dot.box.center().x() - size / 2, dot.box.center().y() - size / 2, size, size));
    }
    painter.restore();
}

} // namespace lumera::PageGutter
