#include "figures/FigureCover.h"

namespace lumera {

FigureCover& FigureCover::shared() {
    static FigureCover cover;
    return cover;
}

void FigureCover::setCovering(const QObject* by, bool covering) {
    const bool was = covered();
    if (covering)
        by_.insert(by);
    else
        by_.remove(by);
    if (covered() != was)
        emit changed();
}

void FigureCover::cover(const QObject* by) {
    // Watched once, however often it covers: a unique connection cannot be made to a lambda.
    if (!watched_.contains(by)) {
        watched_.insert(by);
        connect(by, &QObject::destroyed, this, [this, by] {
            watched_.remove(by);
            setCovering(by, false);
        });
    }
    setCovering(by, true);
}

} // namespace lumera
