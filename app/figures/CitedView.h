#pragma once

#include "figures/PageCitation.h"

#include <QWidget>

namespace lumera {

// A view with cited pieces: a click that starts and ends on one cited piece runs its
// action; any other click goes on to the view around it (the card's own tap). The badge
// names its mark in a tooltip.
class CitedView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    const CitedRegions& cited() const { return regions; }

protected:
    // Fills `regions` for the current size.
    virtual void placeCitations() = 0;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void ensurePlaced();

    CitedRegions regions;

private:
    const CitedRegions::Region* pressed = nullptr;
    bool placed = false;
};

} // namespace lumera
