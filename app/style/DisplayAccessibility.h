#pragma once

#include "style/Palette.h"

#include <QColor>

namespace lumera {

// The rule colours a reader view draws with, read afresh whenever the view draws: the
// palette's soft rules, or its secondary ink when the reader asks for more contrast.
class DisplayAccessibility {
public:
    // The contrast the desktop asks for now.
    DisplayAccessibility();
    explicit DisplayAccessibility(bool increased) : increased_(increased) {}

    bool increased() const { return increased_; }
    // Thin rules and outlines of ordinary weight.
    Palette::Member ruleMember() const { return increased_ ? Palette::muted : Palette::hairline; }
    // Rules and outlines that stand out a little more: small outlines, the stage's marks.
    Palette::Member strongRuleMember() const { return increased_ ? Palette::muted : Palette::rule; }
    QColor rule() const { return Palette::color(ruleMember()); }
    QColor strongRule() const { return Palette::color(strongRuleMember()); }

private:
    bool increased_ = false;
};

} // namespace lumera
