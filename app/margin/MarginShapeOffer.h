#pragma once

#include "style/Pressable.h"
#include "style/TextStyle.h"

#include <functional>

namespace lumera {

class ClaudeMark;
class MarginHoverBlend;

// The offer to draw the section's shape: Claude's mark and "Draw as steps" (or a table, or
// a chain) in Claude's colour, ink under the pointer. A click asks Claude to draw it.
class MarginShapeOffer : public Pressable {
    Q_OBJECT
public:
    static constexpr double rowHeight = 22;
    static constexpr double markSize = 6;
    static constexpr double spacing = 8;

    // "table", "steps" or "chain" → "Draw as a table", "Draw as steps", "Draw as a chain".
    static QString title(const QString& kind);
    // Serif 15 on 22 at the default interface size.
    static TextStyle offerStyle();

    MarginShapeOffer(const QString& kind, std::function<void()> draw, QWidget* parent = nullptr);

    const QString& text() const { return words; }
    QColor textColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString words;
    ClaudeMark* mark;
    MarginHoverBlend* hover;
};

} // namespace lumera
