#pragma once

#include <QStringList>
#include <QWidget>

class QPainter;

namespace lumera {

// A shortcut drawn as a row of key caps.
class Keycaps : public QWidget {
    Q_OBJECT
public:
    // The caps of a shortcut's display text: each leading modifier glyph (⌃⌥⇧⌘) its own cap
    // and the rest one cap; "Ctrl+Alt+R" splits at its plus signs the same way.
    static QStringList caps(const QString& display);

    // Draws caps with their top-left corner at `origin`; answers the height they take.
    static double paint(QPainter& painter, const QPointF& origin, const QStringList& caps);
    static QSizeF size(const QStringList& caps);

    explicit Keycaps(QWidget* parent = nullptr);
    void setDisplay(const QString& display);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList shown;
};

} // namespace lumera
