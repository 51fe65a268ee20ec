#pragma once

#include "Model/Run.h"
#include "Model/TableDetail.h"
#include "figures/CitedView.h"

#include <QColor>
#include <QRectF>
#include <QWidget>
#include <functional>

class QPainter;
#include <optional>
#include <vector>

namespace lumera {

// A table drawn as a grid: a header of small capitals, a 1 pt rule above each body row,
// columns as wide as their widest cell with the first taking what is left, numeric columns
// set trailing, total rows semibold and a citation per row. Reads as one element.
class PageGrid : public CitedView {
    Q_OBJECT
public:
    using Rows = std::vector<std::vector<QString>>;
    using Citation = std::function<std::optional<PageCitation>(int row)>;
    using Styled = std::function<std::optional<std::vector<Run>>(int row, int column)>;
    using Alignment = TableDetail::Alignment;
    // Draws a body cell of `row` through a card: the card paints what it likes around the
    // cell's rectangle and calls `drawCell` where the cell itself (tint, badge, text) goes.
    using RowCard = std::function<void(int row, QPainter& painter, const QRectF& cell,
                                       const std::function<void()>& drawCell)>;

    static constexpr double columnGap = 10;
    static constexpr double pitch = 20; // lines of every cell are this far apart
    static constexpr double headerSize = 10.5;
    static constexpr double headerTracking = 0.63;
    static constexpr double headerBelow = 4;
    static constexpr double cellPad = 2;
    static constexpr double rule = 1;

    struct Options {
        std::vector<QString> header;
        Rows rows;
        std::vector<bool> numeric;
        QColor line;
        int lineLimit = 1;
        double size = 13;
        Citation citation;
        RowCard rowCard; // none: cells are drawn as they are
        Styled styled;
        std::vector<std::optional<Alignment>> alignments;
    };

    // Where everything goes at one width, in the widget's coordinates; the content starts
    // `CitationBadge::room` in so the first column's badges show.
    struct Geometry {
        std::vector<double> columnX;
        std::vector<double> columnWidth;
        double headerHeight = 0;
        std::vector<double> ruleY;            // one per body row
        double ruleLeft = 0;                  // rules run under the columns only, never
        double ruleRight = 0;                 // into the badges' room left of the text
        std::vector<std::vector<QRectF>> cells; // [row][column], padded cell rectangles
        double height = 0;
    };

    explicit PageGrid(Options options, QWidget* parent = nullptr);

    Alignment columnAlignment(int column) const;
    Geometry geometry(double width) const;
    // The header, then each body row, each joined with ", ", all joined with ". ".
    QString accessibilityLabel() const;
    const Options& options() const { return given; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void placeCitations() override;

private:
    struct Cell;
    Cell cell(int row, int column) const;
    double naturalWidth(int column) const;
    double cellHeight(const Cell& cell, double width) const;
    void drawCell(QPainter& painter, const Geometry& g, int row, int column) const;

    Options given;
    std::vector<std::optional<PageCitation>> rowCitations;
};

} // namespace lumera
