#pragma once

#include "setup/welcome/HelloDemo.h"
#include "style/TextStyle.h"

#include <QWidget>

namespace lumera {

// What the three panes of the demonstration share: the scene they draw, the compact size,
// the display style and plain-text drawing helpers. A pane redraws on every change of the
// scene and changes it only through its operations.
class HelloPane : public QWidget {
    Q_OBJECT
public:
    HelloPane(HelloDemo& demo, bool compact, QWidget* parent = nullptr);

    // Whether a line or a note of the pane is still drawing itself in.
    bool isAnimating() const;

    // The serif display style of the demonstration, resized.
    static TextStyle display(double size, double line);
    // Draws wrapped plain text in `rect`, its first `shown` code units visible (all when
    // negative) and the rest kept in place unseen; answers the height used.
    static double drawWrapped(QPainter& painter, const QRectF& rect, const QString& text,
                              const TextStyle& style, const QColor& colour, int shown = -1);
    // How many lines `text` wraps to within `width`, as drawWrapped draws it.
    static int wrappedLines(const QString& text, const TextStyle& style, double width);

protected:
    void hideEvent(QHideEvent* event) override;
    double scale() const { return compact ? 0.82 : 1.0; }

    HelloDemo& demo;
    const bool compact;
};

} // namespace lumera
