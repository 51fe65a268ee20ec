#pragma once

#include "Model/Block.h"

#include <QWidget>

namespace lumera {

class StyledLabel;

// A block the stage shows as one card instead of words: its caption, as much of its code
// or table as the stage has room for, an image's description or the block's text, and the
// hint to continue.
class CardView : public QWidget {
    Q_OBJECT
public:
    static constexpr double sidePadding = 32;
    static constexpr int mostCodeLines = 10;
    static constexpr int mostTableRows = 6;
    static constexpr double codeWidth = 520;
    static constexpr double tableWidth = 560;
    static constexpr double cellWidth = 180;

    CardView(const Block& block, bool showsHint, QWidget* parent = nullptr);

    // "Image"; a code block's label with its line count when it has more than one line;
    // else the block's card label.
    static QString caption(const Block& block);
    // The height left for the body on a stage `height` high.
    static double bodyHeight(double height);
    // Lines of code and rows of a table shown in a body `bodyHeight` high.
    static int codeLines(double bodyHeight);
    static int tableRows(double bodyHeight);

    const Block& block() const { return block_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fill();

    Block block_;
    QWidget* body_ = nullptr;
};

} // namespace lumera
