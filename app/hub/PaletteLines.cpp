/*
 * Flattens the palette's items into lines with ready heights and serves them to a view. Changed
 * items need refresh, which rebuilds all lines under a model reset; a moved selection needs just
 * followSelection, which repaints up to two lines. The data method asks the palette itself which
 * row is selected, and selectedLine remembers which line was last shown so.
 */
#include "hub/PaletteLines.h"

#include "hub/HubPaletteView.h"
#include "style/TextStyle.h"

namespace lumera {

PaletteLines::PaletteLines(HubPalette& palette, QObject* parent)
    : QAbstractListModel(parent), palette(palette) {
    refresh();
}

// Headers stand 8 points below the list's top and 12 below the row before.
void PaletteLines::refresh() {
    beginResetModel();
    // Pointers handed out by item point into this copy, so they last until the next refresh.
    items = palette.items();
    lines.clear();
    if (items.empty()) {
        lines.push_back({Kind::empty, -1, TextStyle::body().line + 24});
    } else {
        const double caps = TextStyle::caps().line;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Compares neighbours, so items must arrive grouped: groups A, B, A would give three
            // headers.
            if (i == 0 || items[i].group != items[i - 1].group)
                lines.push_back({Kind::header, int(i), (i == 0 ? 8 : 12) + caps + 4});
            lines.push_back({Kind::row, int(i), HubPaletteView::rowHeight});
        }
    }
    // Both branches above add a line, so front and back exist. A lone "No match" line is first and
    // last at once and takes the padding twice.
    lines.front().height += padding;
    lines.back().height += padding;
    // Must follow the rebuild, as it looks through the new lines; it is -1 when no line shows the
    // selected row.
    selectedLine = lineOf(palette.selected()).row();
    endResetModel();
}

void PaletteLines::followSelection() {
    const int now = lineOf(palette.selected()).row();
    if (now == selectedLine) return;
    // Either number may be -1, when nothing was or is selected, and is then skipped.
    for (int line : {selectedLine, now})
        if (line >= 0) emit dataChanged(index(line), index(line), {SelectedRole});
    selectedLine = now;
}

// Unlike item and rowOf, this and height do not check the index, so it must be a current line.
PaletteLines::Kind PaletteLines::kind(const QModelIndex& index) const {
    return lines[std::size_t(index.row())].kind;
}

const HubPalette::Item* PaletteLines::item(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= int(lines.size())) return nullptr;
    const int at = lines[std::size_t(index.row())].item;
    return at >= 0 ? &items[std::size_t(at)] : nullptr;
}

int PaletteLines::rowOf(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= int(lines.size())) return -1;
    const Line& line = lines[std::size_t(index.row())];
    return line.kind == Kind::row ? line.item : -1;
}

QModelIndex PaletteLines::lineOf(int row) const {
    // The kind has to match too, because a header carries the same item number as the first row
    // under it.
    for (std::size_t at = 0; at < lines.size(); ++at)
        if (lines[at].kind == Kind::row && lines[at].item == row) return index(int(at));
    return {};
}

double PaletteLines::height(const QModelIndex& index) const {
    return lines[std::size_t(index.row())].height;
}

double PaletteLines::contentHeight() const {
    double sum = 0;
    for (const Line& line : lines)
        sum += line.height;
    return sum;
}

int PaletteLines::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines.size());
}

QVariant PaletteLines::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(lines.size())) return {};
    const Line& line = lines[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (line.kind == Kind::empty) return QStringLiteral("No match");
        if (line.kind == Kind::header) return HubPalette::header(items[std::size_t(line.item)].group);
        return items[std::size_t(line.item)].title;
    case Qt::AccessibleDescriptionRole:
        if (line.kind != Kind::row) return {};
        return items[std::size_t(line.item)].detail;
    case KindRole:
        return int(line.kind);
    case SelectedRole:
        return line.kind == Kind::row && line.item == palette.selected();
    default:
        return {};
    }
}

Qt::ItemFlags PaletteLines::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // No line is selectable for Qt: the selection belongs to the palette and shows through
    // SelectedRole.
    return kind(index) == Kind::row ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                                    : Qt::ItemNeverHasChildren;
}

} // namespace lumera
