#pragma once

#include "Model/Marks.h"
#include "Reading/ReadingFrame.h"
#include "Reading/ReadingPlan.h"

#include <QString>
#include <vector>

namespace lumera {

// One speed-read frame (one to three words, or a longer key term kept whole) as styled
// pieces in reading order: words, the single spaces between them, and the head word cut
// around its pivot letter so that the stage can stand that letter on its fixed line.
struct FrameText {
    struct Piece {
        QString text; // a word, part of the head word, or " "
        Marks marks;
        bool pivot = false;
        friend bool operator==(const Piece&, const Piece&) = default;
    };

    std::vector<Piece> pieces; // none with empty text
    // Placed centred, without a pivot: a line or a label shown whole.
    bool centered = false;

    FrameText() = default;
    // The frame's tokens of the plan; a head outside the frame gives no pivot.
    FrameText(const ReadingFrame& frame, const ReadingPlan& plan);
    // An in-page step's words; a word without an entry in `marks` has none.
    FrameText(const std::vector<QString>& words, int head, const std::vector<Marks>& marks,
              bool centered);

    friend bool operator==(const FrameText&, const FrameText&) = default;

private:
    void build(const std::vector<std::pair<QString, Marks>>& words, int head);
};

} // namespace lumera
