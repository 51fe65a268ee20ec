#pragma once

// A page that takes the reading page's place: a sheet lined up with the reading desk's
// columns, and a pane beside it when there is room for one.

#include "Reading/ReadingDesk.h"

namespace lumera {

struct DetailDesk {
    double sheet = 0;
    double measure = 0; // the reading desk's, passed through
    double beside = 0;  // 0 when there is no pane

    static constexpr double lead = 24;
    static constexpr double trail = 20;
    static constexpr double besideNarrowest = 200;

    DetailDesk() = default;
    DetailDesk(double window, double left, const ReadingDesk& reader, double readerLeft,
               bool lightsDown);

    double column() const { return beside > 0 ? beside + lead - ReadingDesk::gutter + trail : 0; }

    friend bool operator==(const DetailDesk&, const DetailDesk&) = default;
};

} // namespace lumera
