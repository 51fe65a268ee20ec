#pragma once

#include <QAccessible>
#include <QString>

namespace lumera {

// A drawn element of the speed-read screen as a screen reader hears it: one element whose
// drawn children are not read one by one. A widget that derives from it is given this face
// by the accessibility factory the first widget installs.
class SpeedReadSpoken {
public:
    SpeedReadSpoken();
    virtual ~SpeedReadSpoken() = default;

    virtual QAccessible::Role spokenRole() const { return QAccessible::StaticText; }
    virtual QString spokenName() const = 0;
    virtual QString spokenValue() const { return {}; }
    virtual QString spokenHint() const { return {}; }
    // The default action; false when the element has none.
    virtual bool spokenPress() { return false; }
    // Increment (+1) and decrement (-1); false when the element is not adjustable.
    virtual bool spokenAdjust(int) { return false; }
};

} // namespace lumera
