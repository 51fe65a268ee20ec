#pragma once

#include "Library/Highlights/MarginThread.h"
#include "margin/MarginPopover.h"

#include <variant>
#include <vector>

namespace lumera {

class MarginModel;
class Pressable;

// The margin's settings popover, under the head's presence button: when Claude speaks (when
// asked, or reading along) and what the margin shows (notes, marks, or the page alone). Each
// row explains itself; the current choices carry a check. A click applies the choice through
// the margin model, which closes the popover. Once it shows it holds the keyboard focus: the
// arrows choose a row, Return applies it and Escape closes.
class MarginPresence : public MarginPopover {
    Q_OBJECT
public:
    static constexpr double popoverWidth = 300;
    static constexpr double padding = 8;
    static constexpr double checkSlot = 14;

    struct Choice {
        QString title;
        QString keyHint;
        QString explanation;
        std::variant<MarginSpeak, MarginShow> value;
    };
    // The five rows, "Claude speaks" first, then "Show".
    static const std::vector<Choice>& choices();
    static bool isSelected(const Choice& choice, MarginShow show, MarginSpeak speak);

    explicit MarginPresence(MarginModel& margin, QWidget* parent = nullptr);

    const std::vector<Pressable*>& rows() const { return rows_; }
    // Applies a row's choice once the event that chose it is over.
    void choose(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    MarginModel& margin;
    std::vector<Pressable*> rows_;
    QWidget* divider;
};

} // namespace lumera
