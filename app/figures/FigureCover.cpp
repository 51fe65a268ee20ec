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
    connect(by, &QObject::destroyed, this, [this, by] { setCovering(by, false); },
            Qt::UniqueConnection);
    setCovering(by, true);
}

} // namespace lumera
