#pragma once

#include <optional>

namespace lumera {

// What the page's cards and figure stage ask of the margin beside the page. The margin
// model implements it; a page without one leaves these clicks to the card alone.
class PageMargin {
public:
    virtual ~PageMargin() = default;
    // A click on the page outside any control: clears the selection and the focus.
    virtual void tapPage() = 0;
    virtual void openPageFigure(int block) = 0;
    virtual void closePageFigure() = 0;
    // The block open on the page figure stage.
    virtual std::optional<int> pageFigure() const = 0;
    // A thread's figures fill the window (the focus is on them, shown full size).
    virtual bool largerFillsWindow() const = 0;
};

} // namespace lumera
