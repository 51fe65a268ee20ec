#pragma once

#include <QWidget>
#include <functional>

namespace lumera {

class MarginModel;

// The chrome of the margin's floating views (the selection menu and the presence settings):
// a rounded card on the raised colour with a faint inner edge and a soft shadow. The margin
// overlay makes it as a child of the window, places it with `placeAt` in the window's
// coordinates and asks `sizeHint` for its size. It comes with a fade and a 3-point rise and
// goes the same way down; with reduced motion it simply shows and hides.
class MarginPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr double corner = 12;
    static constexpr double rise = 3;
    static constexpr double edgeOpacity = 0.11;

    // A bare popover has neither card nor shadow: the ask box stands on the page itself.
    enum class Look { card, bare };

    explicit MarginPopover(Look look, QWidget* parent = nullptr);

    // Moves the top-left corner to `point`, given in the coordinates of the window.
    void placeAt(QPoint point);
    void appear();
    void leave(std::function<void()> gone = {});
    // 0 while it comes or after it went, 1 while it stands.
    double presence() const;

    // The row the arrow keys have chosen, -1 for none.
    int current() const { return current_; }
    void setCurrent(int index);

protected:
    // Rows the keys can walk once the popover holds the keyboard focus: the arrows choose one
    // (wrapping around), Return or Space runs it, Escape goes to `escape`. The rows stay out
    // of the Tab order. Each step should run after the key's event: it may close the popover.
    struct KeyRows {
        int count = 0;
        std::function<void(int index, bool current)> mark;
        std::function<void(int index)> run;
        std::function<void()> escape;
    };
    void setKeyRows(KeyRows rows);
    // The margin's Escape, run once the key's event is over.
    static std::function<void()> escapeLater(MarginModel& margin);

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Look look;
    KeyRows keys;
    int current_ = -1;
};

} // namespace lumera
