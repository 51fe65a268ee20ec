#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <optional>

class QPainter;
class QRectF;

namespace lumera {

// The symbols the views name, drawn from the Lucide icon set with Qt Svg.
namespace Icons {

// The Lucide icon a symbol name stands for, none for a name the table lacks.
std::optional<QString> lucideName(const QString& symbol);
// Every symbol name of the table.
QStringList symbols();
// The file of a symbol's icon; empty when the name is unknown.
QString iconFile(const QString& symbol);

// The icon drawn in a colour, `side` points square at a device pixel ratio; a null pixmap
// for an unknown symbol or an unreadable file. Drawn once per colour, size and ratio.
QPixmap pixmap(const QString& symbol, const QColor& color, double side, double ratio);
// Draws a symbol centred in `rect` at `side` points, with a stroke width that suits the size.
void draw(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color,
          double side);

} // namespace Icons

} // namespace lumera
