/*
 * Sorts each wheel event into scrolling the page, pulling at its edge or being held back, and
 * decides on release whether the pull goes to another section. The state carries over between
 * events: a still pause longer than gap starts a new gesture, and a far release swallows the rest
 * of the current one.
 */
#include "Reading/PullGesture.h"

#include <algorithm>
#include <cmath>

namespace lumera {

PullGesture::Outcome PullGesture::wheel(double delta, double at, bool momentum, bool atEnd,
                                        bool atTop, bool next, bool previous) {
    if (isFresh(at)) {
        endWhenBegun = atEnd && !momentum;
        topWhenBegun = atTop && !momentum;
        swallowing = false;
        lastWheel = at;
    } else {
        // Updated even for swallowed events, so a steady stream never looks like a new gesture.
        lastWheel = at;
        if (swallowing) return Outcome::held();
    }
    // Momentum never starts, extends or shrinks a pull.
    if (pull > 0 && edge) {
        if (momentum) return Outcome::held();
        pull = std::max(0.0, *edge == Edge::end ? pull + delta : pull - delta);
        return Outcome::pulled();
    }
    if (momentum) return Outcome::scroll(delta);
    if (atEnd && delta > 0 && next && endWhenBegun) {
        edge = Edge::end;
        pull = delta;
        return Outcome::pulled();
    }
    if (atTop && delta < 0 && previous && topWhenBegun) {
        edge = Edge::top;
        pull = -delta;
        return Outcome::pulled();
    }
    return Outcome::scroll(delta);
}

PullGesture::Release PullGesture::release() {
    if (!(pull > 0 && edge)) return Release::none();
    const Edge pulled = *edge;
    const bool far = pull >= threshold;
    pull = 0;
    edge.reset();
    if (!far) return Release::back();
    swallowing = true;
    return Release::move(pulled);
}

void PullGesture::reset() {
    pull = 0;
    edge.reset();
    swallowing = false;
}

double PullGesture::shift() const {
    if (!edge || pull <= 0) return 0;
    const double shifted = resisted(pull);
    return *edge == Edge::top ? -shifted : shifted;
}

double PullGesture::resisted(double x) {
    // Nears 120 but never reaches it; a pull at the threshold of 160 shifts the page by about 58.
    return (1 - std::exp(-x / 240)) * rubber;
}

} // namespace lumera
