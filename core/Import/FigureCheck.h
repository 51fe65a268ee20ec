#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lumera {

// The tests an HTML figure must pass before it is shown: a fragment, not a page, that
// reaches nothing outside itself, loads only the libraries the figure view serves and shows
// something.
namespace FigureCheck {

// The first problem of the fragment as a short reason, or none when it may be shown.
std::optional<QString> htmlProblem(const QString& html);

// The hosts the fragment would load from that a figure may not use, each once, in order.
QStringList strangers(const QString& html);

// The text a reader would see, as one line.
QString visibleText(const QString& html);

} // namespace FigureCheck

} // namespace lumera
