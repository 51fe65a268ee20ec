#pragma once

#include "Library/Highlights/MarginHold.h"

#include <QRectF>
#include <QSize>
#include <QUuid>
#include <functional>

class QWidget;

namespace lumera {

class MarginModel;

// What the margin column asks of a note card it places: where the Claude mark at the card's
// head stands, with the space above it, in the card's own coordinates. The column reports
// that frame and the card's own to the margin model as the card moves.
class MarginCard {
public:
    virtual ~MarginCard() = default;
    virtual QRectF markFrame() const = 0;
    // The mark 6 across with 8 above, at the card's leading edge.
    static QRectF headMark() { return {0, 0, 6, 14}; }
};

// The views the column is made with, so that the note card and the margin's lines come from
// whoever builds them: a card for a thread id, and a line whose buttons give their answer.
struct MarginViews {
    std::function<QWidget*(const QUuid& thread, MarginModel& margin, QSize room, QWidget* parent)> note;
    std::function<QWidget*(const MarginLine& line, std::function<void(MarginLine::Answer)> answered,
                           QWidget* parent)>
        line;
    // Where a card's mark stands, in its own coordinates, for cards that say it otherwise than
    // through `MarginCard`; and how a card learns the room the column offers when it changes.
    std::function<QRectF(QWidget* card)> mark;
    std::function<void(QWidget* card, QSize room)> room;

    // A card of the thread's words as plain text and a line of plain words and buttons.
    static MarginViews plain();
};

} // namespace lumera
