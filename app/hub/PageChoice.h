#pragma once

#include <QSet>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// The project page's row selection: the rows chosen, where a Shift range starts, and the
// row the arrow keys move from.
struct PageChoice {
    QSet<QUuid> chosen;
    std::optional<QUuid> anchor;
    std::optional<QUuid> cursor;

    bool isEmpty() const { return chosen.isEmpty() && !anchor && !cursor; }

    // One row up (negative step) or down, clamped to the ends; without a current row a
    // forward step takes the first row and a backward step the last.
    void move(int step, const std::vector<QUuid>& rows);
    // Every row, with anchor and cursor on the first.
    void chooseAll(const std::vector<QUuid>& rows);

    friend bool operator==(const PageChoice&, const PageChoice&) = default;
};

} // namespace lumera
