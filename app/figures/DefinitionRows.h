#pragma once

#include "Reading/Layout/LayoutStyle.h"
#include "figures/CitedView.h"

#include <QRectF>
#include <QWidget>
#include <functional>
#include <vector>

namespace lumera {

// A table shown as terms and their definitions, one row per body row of the table, each
// placed at the row rectangle the layout gave it. The term column carries the citation
// badge; both cells take the row's citation. Text wraps freely at the table's line height.
class DefinitionRows : public CitedView {
    Q_OBJECT
public:
    using Citation = std::function<std::optional<PageCitation>(int row)>;

    // `rows`: the table's rows, header first (not shown); `rects`: the layout's row
    // rectangles with y from the top of the box. The content starts `CitationBadge::room`
    // in from the widget's left edge.
    DefinitionRows(std::vector<std::vector<QString>> rows, std::vector<QRectF> rects,
                   LayoutStyle style, Citation citation, QWidget* parent = nullptr);

    // The term and definition texts of row rectangle i; both empty past the table's rows.
    std::pair<QString, QString> texts(int i) const;
    // The cells of row rectangle i at the current width: term, then definition.
    std::pair<QRectF, QRectF> cells(int i) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void placeCitations() override;

private:
    double extraSpacing(const QFont& font) const;

    std::vector<std::vector<QString>> rows;
    std::vector<QRectF> rects;
    LayoutStyle style;
    std::vector<std::optional<PageCitation>> citations;
};

} // namespace lumera
