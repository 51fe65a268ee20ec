#include "Import/PDF/PDFLayoutBuilder.h"

#include <algorithm>

namespace lumera {

int PDFLayout::Builder::itemDepth(const PDFLine& line, const QString& text) {
    const double x = line.frame.left();
    // Numbers set flush right move their marker left by a digit: within a body size is one level.
    const double slack = layout.body;
    while (!listLevels.empty() && listLevels.back().marker > x + slack)
        listLevels.pop_back();
    if (listLevels.empty() || x > listLevels.back().marker + slack) {
        // Where the text starts: the line's first inner start, else as far in as the marker's
        // share of the line's characters.
        double start = x;
        if (line.starts.size() >= 2) {
            start = line.starts[1];
        } else if (const auto marker = PDFLayout::listMarker(text); marker && !text.isEmpty()) {
            const double share = double(marker->marker.size() + 1) / double(text.size());
            start = x + std::min(1.0, share) * line.frame.width();
        }
        listLevels.push_back({x, start});
    }
    return int(listLevels.size()) - 1;
}

std::optional<int> PDFLayout::Builder::insideItem(double left, double size) {
    for (std::size_t level = listLevels.size(); level-- > 0;)
        if (left >= listLevels[level].text - 0.5 * size) {
            listLevels.resize(level + 1); // the lists nested deeper have ended
            return int(level);
        }
    listLevels.clear();
    return std::nullopt;
}

} // namespace lumera
