#include "Reading/DetailDesk.h"

namespace lumera {

DetailDesk::DetailDesk(double window, double left, const ReadingDesk& reader, double readerLeft,
                       bool lightsDown)
    : measure(reader.measure) {
    // The sheet reaches from the left edge to where the reading desk's side column starts.
    const double reaching = window - readerLeft - (lightsDown ? reader.spare : 0) -
                            ReadingDesk::gutter - reader.column();
    const double room = window - left - reaching - lead - trail;
    if (room >= besideNarrowest) {
        sheet = reaching;
        beside = room;
    } else {
        sheet = window - left - ReadingDesk::gutter;
        beside = 0;
    }
}

} // namespace lumera
