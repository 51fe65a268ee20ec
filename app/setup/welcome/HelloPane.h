#pragma once

#include "setup/welcome/HelloDemo.h"
#include "style/AccessibleControl.h"
#include "style/TextStyle.h"

#include <QWidget>

namespace lumera {

// What the three panes of the demonstration share: the scene they draw, the compact size,
// the display style and plain-text drawing helpers. A pane draws again what shows each change
// of the scene and changes it only through its operations. A screen reader meets a pane as a group
// named by its tab, holding what the pane says and the buttons it offers.
class HelloPane : public QWidget, public AccessibleControl {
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
    // A change of the scene: the pane draws again what shows it, the whole pane unless told.
    virtual void sceneChanged() { update(); }
    double scale() const { return compact ? 0.82 : 1.0; }
    // What the pane shows a screen reader now, and what pressing the part of `key` does.
    virtual std::vector<AccessiblePart> spokenParts() const = 0;
    virtual void pressPart(const QString& key) = 0;
    // A line of text a screen reader reads and does not press.
    static AccessiblePart spokenText(const QString& key, const QString& text, const QRectF& rect,
                                     QAccessible::Role role = QAccessible::StaticText);
    static AccessiblePart spokenButton(const QString& key, const QString& name, const QRectF& rect);

    HelloDemo& demo;
    const bool compact;
};

} // namespace lumera
