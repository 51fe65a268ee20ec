/*
 * Rebuilds the text of a code block from positioned lines, turning horizontal distance back into
 * spaces. `code` estimates one character's width as a median over the lines, then measures indents
 * and gaps within a row by it.
 */
#include "Import/PDF/PDFLayout.h"

#include "Import/PDF/PDFPageReader.h"
#include "Model/Graphemes.h"

#include <algorithm>
#include <cmath>

namespace lumera {

std::optional<double> PDFLayout::median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return values[values.size() / 2];
}

QString PDFLayout::code(const std::vector<PDFLine>& lines, double body) {
    if (lines.empty()) return {};
    double left = lines.front().frame.left();
    std::vector<double> samples;
    for (const PDFLine& line : lines) {
        left = std::min(left, line.frame.left());
        const qsizetype count = Graphemes::count(PDFPageReader::trimmedText(line.text()));
        if (count > 3) samples.push_back(line.frame.width() / double(count));
    }
    // Lines of three characters or fewer give no sample; without samples, 0.6 of the first line's
    // size stands in. The floor of 1 keeps the divisions below from zero.
    const double width = std::max(1.0, median(samples).value_or(0.6 * (lines.empty() ? body : lines.front().size)));
    auto indent = [&](const PDFLine& line) {
        return QString(std::max(0, int(std::round((line.frame.left() - left) / width))), u' ');
    };

    QStringList rows{indent(lines.front()) + PDFPageReader::trimmedText(lines.front().text())};
    QRectF row = lines.front().frame;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const PDFLine& line = lines[i];
        const QRectF f = line.frame;
        const double overlap = std::min(row.bottom(), f.bottom()) - std::max(row.top(), f.top());
        const double base = std::max(0.1, std::min(row.height(), f.height()));
        if (overlap / base >= 0.5 && f.left() > row.right()) {
            const int k = int(std::round((f.left() - row.right()) / width));
            rows.back() += QString(std::max(1, k), u' ') + PDFPageReader::trimmedText(line.text());
            row = row.united(f);
            continue;
        }
        // A gap adds one empty row however tall it is: at size 10, anything over 9 units.
        if (f.top() - row.bottom() > 0.9 * line.size && row.top() < f.top()) rows.append(QString());
        rows.append(indent(line) + PDFPageReader::trimmedText(line.text()));
        row = f;
    }
    return rows.join(u'\n');
}

} // namespace lumera
