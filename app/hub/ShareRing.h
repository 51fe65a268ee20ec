#pragma once

#include <QPainterPath>
#include <QWidget>

namespace lumera {

// A small progress mark: a ring that fills as a pie from 12 o'clock and becomes a check
// mark when done. Hidden from accessibility: the row that shows it says what it means.
class ShareRing : public QWidget {
    Q_OBJECT
public:
    ShareRing(double size, QWidget* parent = nullptr);

    void setProgress(double progress, bool done);

    // 3 points above a size of 20, else 1.5.
    static double lineWidth(double size);
    // The pie of a share of the rectangle's circle, clockwise from the top.
    static QPainterPath slice(const QRectF& rect, double share);
    // Draws the mark into a square.
    static void draw(QPainter& painter, const QRectF& square, double progress, bool done);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double side;
    double progress = 0;
    bool done = false;
};

// An invisible area that moves the window when dragged and maximises or restores it on a
// double click, through the window system.
class WindowDragArea : public QWidget {
    Q_OBJECT
public:
    explicit WindowDragArea(QWidget* parent = nullptr);

    // Only exactly two clicks zoom; any other press starts a move.
    static bool zooms(int clickCount) { return clickCount == 2; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace lumera
