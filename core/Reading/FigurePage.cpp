#include "Reading/FigurePage.h"

#include "Reading/TextPattern.h"

#include <QRegularExpression>
#include <cmath>
#include <vector>

namespace lumera {

namespace FigurePage {

std::optional<double> aspect(const QString& fragment) {
    // An svg start tag whose attributes, before its first ">", hold a quoted viewBox.
    static const TextPattern viewBox(
        QStringLiteral("(?i)<svg\\b[^>]*?\\bviewBox\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    const auto match = viewBox.find(fragment);
    if (!match) return std::nullopt;
    const QString value = match->groups[1].isEmpty() ? match->groups[2] : match->groups[1];
    std::vector<double> numbers;
    for (const QString& piece :
         value.split(QRegularExpression(QStringLiteral("[ ,]")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = piece.toDouble(&ok);
        if (ok) numbers.push_back(number);
    }
    if (numbers.size() != 4) return std::nullopt;
    for (const double number : numbers)
        if (!std::isfinite(number)) return std::nullopt;
    const double width = numbers[2];
    const double height = numbers[3];
    if (width < 1 || width > 4000 || height < 1 || height > 4000) return std::nullopt;
    return height / width;
}

} // namespace FigurePage

} // namespace lumera
