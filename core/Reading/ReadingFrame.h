#pragma once

#include "Reading/ReadingPlan.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace lumera {

// One speed-reading frame: adjacent tokens taken in at one glance, the word the view centres
// on its pivot letter, and why the frame was cut this way.
struct ReadingFrame {
    enum class Reason { word, bound, term, name, code, number, key, long_, heading, card };

    TokenRange tokens; // never empty
    int head = 0;      // absolute token index inside `tokens`
    Reason reason = Reason::word;

    // The case name ("long" for long_); fromRawValue gives none for any other text.
    static QString rawValue(Reason reason);
    static std::optional<Reason> fromRawValue(QStringView text);

    friend bool operator==(const ReadingFrame&, const ReadingFrame&) = default;
};

} // namespace lumera

template <> struct std::hash<lumera::ReadingFrame> {
    std::size_t operator()(const lumera::ReadingFrame& value) const noexcept;
};
