#pragma once

#include "figures/PageCitation.h"
#include "style/AccessibleControl.h"

#include <QWidget>

namespace lumera {

// A view with cited pieces: a click that starts and ends on one cited piece runs its
// action; any other click goes on to the view around it (the card's own tap). The badge
// names its mark in a tooltip. A screen reader meets each spoken piece as a button of its
// own, its mark as its value, selected while its claim is on show, whose press clicks it.
class CitedView : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit CitedView(QWidget* parent = nullptr);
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
    std::vector<AccessiblePart> accessiblePieces();
    void pressPiece(int index);

    const CitedRegions::Region* pressed = nullptr;
    bool placed = false;
};

} // namespace lumera
