#pragma once

#include "Library/Highlights/MarginHold.h"

#include <QWidget>
#include <functional>

namespace lumera {

class MarginAction;
class MarginCapsule;

// One line of the margin: a sentence (why a thread is held, the head line, reading along
// blocked) with its buttons under it, the first a filled capsule and the second a quiet
// text button 12 pt to its right. It does not interpret the answers; its owner does.
class MarginLineView : public QWidget {
    Q_OBJECT
public:
    using Answered = std::function<void(MarginLine::Answer)>;

    static constexpr int gap = 8, buttonGap = 12, below = 4;

    MarginLineView(const MarginLine& line, Answered answered, QWidget* parent = nullptr);
    const MarginLine& line() const { return shown; }
    MarginCapsule* first() const { return firstButton; }
    MarginAction* second() const { return secondButton; }

private:
    MarginLine shown;
    MarginCapsule* firstButton = nullptr;
    MarginAction* secondButton = nullptr;
};

} // namespace lumera
