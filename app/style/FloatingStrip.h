#pragma once

#include "style/ReaderButton.h"

#include <QImage>
#include <QWidget>
#include <functional>

namespace lumera {

// The chrome of a floating strip (the import strip, the notice banner): a rounded panel on
// the surface colour with a hairline border and a soft shadow; it comes and goes with a
// fade and a move of 4 points.
class FloatingStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr double corner = 12;
    static constexpr int sideMargin = 12;
    static constexpr int endMargin = 4;

    explicit FloatingStrip(QWidget* parent = nullptr);

    // Shows the strip with its entrance; `hide` leaves with the same movement, then hides.
    void arrive();
    void leave(std::function<void()> gone = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The panel and its border as painted at `size` on pixels `ratio` to a point.
    static QImage panelImage(QSize size, qreal ratio);

    // The panel as last painted, kept while its size, pixels and colours stay: a strip's
    // spinner and its entrance paint it again many times a second, and its rounded edge is
    // rasterized anew each time, a fill Qt hands to its thread pool and waits for.
    struct PanelKey {
        QSize size;
        qreal ratio = 0;
        QRgb fill = 0;
        QRgb border = 0;
        friend bool operator==(const PanelKey&, const PanelKey&) = default;
    };
    PanelKey panelKey;
    QImage panel;
};

} // namespace lumera
