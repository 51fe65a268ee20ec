#pragma once

#include <QSet>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// The project page's row selection: the rows chosen, where a Shift range starts, and the
// row the arrow keys move from. Every operation takes the listing's row ids in page order.
struct PageChoice {
    // How a click changes the choice: a plain click, a Control-click, a Shift-click.
    enum class Mode { replace, toggle, extend };

    QSet<QUuid> chosen;
    std::optional<QUuid> anchor;
    std::optional<QUuid> cursor;

    bool isEmpty() const { return chosen.isEmpty() && !anchor && !cursor; }

    void choose(const QUuid& row, Mode mode, const std::vector<QUuid>& ids);
    // One row up (negative step) or down, clamped to the ends; without a current row a
    // forward step takes the first row and a backward step the last.
    void move(int step, const std::vector<QUuid>& ids);
    // Forgets the ids that are no longer rows.
    void keep(const std::vector<QUuid>& ids);
    // Every row, with anchor and cursor on the first.
    void chooseAll(const std::vector<QUuid>& ids);
    // Only this row, as the anchor and the cursor too.
    static PageChoice only(const QUuid& row);

    // Control toggles (it wins over Shift), Shift extends, else a plain click.
    static Mode mode(bool control, bool shift);

    friend bool operator==(const PageChoice&, const PageChoice&) = default;
};

} // namespace lumera
