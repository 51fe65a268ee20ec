#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>
#include <optional>

namespace lumera {

class CaptureCard;
class CaptureModel;

// The small floating window at the top right of the screen that shows the capture card
// over whatever application is in front, without ever taking the focus from it.
class CapturePanel {
public:
    static constexpr int inset = 16;
    static constexpr QSize emptySize{380, 96};

    explicit CapturePanel(CaptureModel& model);
    ~CapturePanel();

    void show();
    void orderOut();
    bool isVisible() const;
    QWidget* window() const { return panel; }

    // Where a panel of `size` goes in a screen's available area: 16 in from its top right.
    static QPoint origin(const QRect& available, const QSize& size);

private:
    void place();

    QWidget* panel = nullptr;
    CaptureCard* card = nullptr;
};

} // namespace lumera
