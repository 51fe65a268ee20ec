#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

class QPainter;

namespace lumera {

class ReaderSession;
class PageSelection;

// Claude's small dots in the gutter left of each key-idea sentence of the shown section.
// Page coordinates; the dots sit at negative x, inside the 40 pt gutter.
namespace PageGutter {

inline constexpr double boxLeft = -26;
inline constexpr double boxSide = 21;
inline constexpr double dotSize = 5;
inline constexpr double litScale = 1.3;
inline constexpr double unlitOpacity = 0.55;

struct Dot {
    int sentence = 0;
    QRectF box; // the 21 pt square the dot is centred in, also its hit square
    bool lit = false;
    bool covered = false; // the guide line rests on the sentence's first line
    double emphasis = 0;  // 0 unlit to 1 lit; between while the change animates
    friend bool operator==(const Dot&, const Dot&) = default;
};

// Whether the guide line rests on a line: their middles closer than half the line's height.
bool guideCovers(const std::optional<QRectF>& guideLine, const QRectF& line);
// The hit square of a mark centred on a first line.
QRectF box(const QRectF& firstLine);
std::vector<Dot> dots(const ReaderSession& session, const PageSelection& page,
                      const std::optional<QRectF>& guideLine);
// Draws each dot at its emphasis: scale 1 to 1.3, opacity 0.55 to 1; a covered dot not at all.
void paint(QPainter& painter, const std::vector<Dot>& dots);

} // namespace PageGutter

} // namespace lumera
