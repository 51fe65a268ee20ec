#pragma once

#include "margin/MarginPopover.h"

#include <vector>

namespace lumera {

class MarginMenuRow;
class MarginModel;

// The menu that opens beside the page when words are selected: Explain, Ask, Visualize,
// Change, a divider, then Highlight. A row runs one operation of the margin model, which
// moves the margin's focus and so takes the menu away. The menu takes the keyboard focus
// when it appears: the arrows choose a row, Return or Space runs it, the row's own letter
// runs it at once, and Escape goes to the margin's Escape. Actions run just after the event
// that chose them, so the overlay may drop the menu as soon as the focus changes.
class MarginMenu : public MarginPopover {
    Q_OBJECT
public:
    static constexpr double menuWidth = 228;
    static constexpr double padding = 4;
    static constexpr double dividerSpace = 4;
    // Five rows, the divider with its space and the padding: 172 points.
    static constexpr double menuHeight = 5 * 31 + (1 + 2 * dividerSpace) + 2 * padding;

    explicit MarginMenu(MarginModel& margin, QWidget* parent = nullptr);

    const std::vector<MarginMenuRow*>& rows() const { return rows_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void runLater(int index);

    MarginModel& margin;
    std::vector<MarginMenuRow*> rows_;
};

} // namespace lumera
