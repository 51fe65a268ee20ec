#pragma once

#include "style/TextStyle.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace lumera {

// One word drawn with its focal letter on a given centre, as speed reading shows a frame.
namespace SpeedFrame {

// The focal letter's index: 0 for one letter, 1 for two to five, 2 for six to nine, else 3.
int focalIndex(const QString& word);
// How far the word's centre lies right of its focal letter's centre.
double shift(const QString& word, const TextStyle& style);
// Draws `word` (never empty) with its focal letter centred on `centre.x()`, its line
// centred on `centre.y()`.
void draw(QPainter& painter, QPointF centre, const QString& word, const TextStyle& style,
          double opacity = 1.0);

} // namespace SpeedFrame

// A key cap, drawn standing on its bottom edge or pressed onto it.
namespace Keycap {

QSizeF size(const QString& key);
void draw(QPainter& painter, QPointF topLeft, const QString& key, bool down);

} // namespace Keycap

} // namespace lumera
