/*
 * Turns a resume that finds no tab into a visible notice.
 */
#include "shell/DesktopHost.h"

namespace lumera {

void resumeReading(DesktopHost& desktop) {
    if (!desktop.resume())
        desktop.report(QStringLiteral("Nothing to resume"));
}

} // namespace lumera
