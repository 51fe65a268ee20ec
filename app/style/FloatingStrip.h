#pragma once

#include "style/ReaderButton.h"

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
};

} // namespace lumera
