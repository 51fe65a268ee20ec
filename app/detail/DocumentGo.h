#pragma once

#include "style/ReaderButton.h"

#include <QString>
#include <optional>

class QPainter;
class QRectF;
class QColor;

namespace lumera {

struct TextStyle;

// The label of the button that takes the reader into the text: what it does ("Begin",
// "Resume", "Read section 3"), an optional time already worded, and the return-key glyph.
// The caller owns the button, its style and its action.
struct DocumentGo {
    QString title;
    std::optional<QString> time;

    static constexpr double gap = 10;        // between the parts, at interface size 13
    static constexpr double timeInk = 0.62;  // the time's opacity
    static constexpr double glyphInk = 0.6;  // the glyph's opacity
    static inline const QString glyph = QStringLiteral("\u21A9");

    // The parts as drawn, in order: the title, "· time" when there is a time, the glyph.
    QStringList parts() const;
    // What accessibility reads: the title, then the time.
    QString spoken() const;
    // The label in `style`, the font of the button around it.
    double width(const TextStyle& style) const;
    void draw(QPainter& painter, const QRectF& box, const TextStyle& style, const QColor& ink) const;
    // The label as a button draws it.
    ReaderButton::Label label() const;

    friend bool operator==(const DocumentGo&, const DocumentGo&) = default;
};

} // namespace lumera
