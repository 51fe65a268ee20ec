#include "Import/PDF/PDFLayoutBuilder.h"

#include <algorithm>

namespace lumera {

namespace {

// What tells a list's levels apart besides their indent: the bullet drawn, or a number.
QString listMarkerSign(const std::optional<PDFLayout::ListMarker>& marker) {
    if (!marker) return {};
    return marker->ordinal ? QStringLiteral("#") : marker->marker;
}

// Where an item's text starts: the line's first inner start, else as far in as the marker's
// share of the line's characters.
double itemTextStart(const PDFLine& line, const QString& text, const std::optional<PDFLayout::ListMarker>& marker) {
    if (line.starts.size() >= 2) return line.starts[1];
    if (!marker || text.isEmpty()) return line.frame.left();
    const double share = double(marker->marker.size() + 1) / double(text.size());
    return line.frame.left() + std::min(1.0, share) * line.frame.width();
}

} // namespace

bool PDFLayout::Builder::movedOn(double top, double size, int page) const {
    return listAt && (page != listAt->page || top < listAt->top - size);
}

int PDFLayout::Builder::itemDepth(const PDFLine& line, const QString& text, int page) {
    const double x = line.frame.left();
    const std::optional<ListMarker> marker = PDFLayout::listMarker(text);
    // In the next column or on the next page the same levels stand elsewhere: the deepest
    // level drawn with this item's bullet says where; a bullet no level has opens a level
    // under the deepest, its marker where that level's text starts.
    if (movedOn(line.frame.top(), line.size, page) && !listLevels.empty()) {
        std::optional<double> shift;
        for (std::size_t level = listLevels.size(); level-- > 0 && !shift;)
            if (listLevels[level].sign == listMarkerSign(marker)) shift = x - listLevels[level].marker;
        const bool deeper = !shift;
        if (deeper) shift = x - listLevels.back().text;
        for (PDFListLevel& each : listLevels)
            each.marker += *shift, each.text += *shift;
        if (deeper) {
            listLevels.push_back({x, itemTextStart(line, text, marker), listMarkerSign(marker)});
            return int(listLevels.size()) - 1;
        }
    }
    // Numbers set flush right move their marker left by a digit: within a body size is one level.
    const double slack = layout.body;
    while (!listLevels.empty() && listLevels.back().marker > x + slack)
        listLevels.pop_back();
    if (listLevels.empty() || x > listLevels.back().marker + slack) {
        listLevels.push_back({x, itemTextStart(line, text, marker), listMarkerSign(marker)});
    }
    return int(listLevels.size()) - 1;
}

std::optional<int> PDFLayout::Builder::insideItem(const QRectF& frame, double size, int page, bool prose) {
    // Far right of every level after a column break: the prose of the next column.
    const bool beyond = !listLevels.empty() && movedOn(frame.top(), size, page) &&
                        frame.left() > listLevels.back().text + 4 * layout.body;
    if (!beyond)
        for (std::size_t level = listLevels.size(); level-- > 0;)
            if (frame.left() >= listLevels[level].text - 0.5 * size &&
                (!prose || frame.left() <= listLevels[level].text + 0.5 * size)) {
                listLevels.resize(level + 1); // the lists nested deeper have ended
                listAt = Place{page, frame.bottom() - size};
                return int(level);
            }
    listLevels.clear();
    listAt.reset();
    return std::nullopt;
}

} // namespace lumera
