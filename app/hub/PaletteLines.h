#pragma once

#include "hub/HubPalette.h"

#include <QAbstractListModel>
#include <vector>

namespace lumera {

// The palette's list as lines of a list model: a header above the first row of each group,
// then the rows, or one "No match" line when there are none. The first and last lines carry
// the list's padding, so the padding scrolls with them.
class PaletteLines : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { header, row, empty };
    enum Role {
        KindRole = Qt::UserRole + 1,
        SelectedRole, // the palette's selected row
    };
    static constexpr double padding = 8;

    explicit PaletteLines(HubPalette& palette, QObject* parent = nullptr);

    // Takes the palette's rows again.
    void refresh();
    // Repaints the lines of the rows selected before and now.
    void followSelection();

    Kind kind(const QModelIndex& index) const;
    // The row of a row line, or the first row under a header; none for "No match".
    const HubPalette::Item* item(const QModelIndex& index) const;
    // The row's index in the palette's rows; -1 for other lines.
    int rowOf(const QModelIndex& index) const;
    QModelIndex lineOf(int row) const;
    // A line's height with the padding it carries, and the list's whole height.
    double height(const QModelIndex& index) const;
    double contentHeight() const;
    // Where a line's content starts below its top: the padding on the first line.
    double above(const QModelIndex& index) const { return index.row() == 0 ? padding : 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Line {
        Kind kind;
        int item; // the row's index, or the first row under a header; -1 for "No match"
        double height;
    };

    HubPalette& palette;
    std::vector<HubPalette::Item> items;
    std::vector<Line> lines;
    int selectedLine = -1;
};

} // namespace lumera
