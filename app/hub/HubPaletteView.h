#pragma once

#include "hub/HubPalette.h"
#include "style/PanelShadow.h"

#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

class QLineEdit;
class QListView;
class QTimer;

namespace lumera {

class HubController;
class PaletteLines;

// The command palette over the whole window: a dimmed backdrop and, near the top, a card
// with the search field, the rows and a footer of key hints. Arrows move the selection
// with wrap-around, Return runs the selected row, Escape or a click on the backdrop closes.
class HubPaletteView : public QWidget {
    Q_OBJECT
public:
    static constexpr double cardWidth = 620;
    static constexpr double cardTop = 70;
    static constexpr double cardCorner = 16;
    static constexpr double searchHeight = 56;
    static constexpr double footerHeight = 34;
    static constexpr double listMost = 372;
    static constexpr double rowHeight = 36;
    static constexpr double backdropOpacity = 0.45;
    // How long the rows wait for a library search that adds to them before the title matches
    // show alone.
    static constexpr int searchWaitMost = 150;

    HubPaletteView(HubController& actions, QWidget* parent = nullptr);
    ~HubPaletteView() override;

    HubPalette& palette() { return *rows; }
    // Runs the entrance: the backdrop fades in, the card scales, slides, sharpens and
    // fades in, and the field takes the focus.
    void appear();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static const std::vector<PanelShadow>& cardShadows();
    // Where the shadows of a card in `card` fall.
    static QRect shadowArea(const QRect& card);
    // Draws the card's shadows here once it has come into place.
    void takeShadows();
    // Shows the palette's rows, or keeps those shown while a library search for them runs.
    void showRows();
    void place();
    void close();

    HubController& actions;
    std::unique_ptr<HubPalette> rows;
    QWidget* card;
    QLineEdit* field;
    PaletteLines* lines;
    QListView* list;
    QWidget* footer;
    QTimer* waiting; // runs while the rows shown wait for a search
    double backdrop = 0;
    bool shadowsHere = false; // the card's shadows drawn here rather than by its effect
};

} // namespace lumera
