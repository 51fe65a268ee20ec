#include "shell/ShellRoads.h"

namespace lumera {

void resumeReading(ShellRoads& roads) {
    if (!roads.resume())
        roads.report(QStringLiteral("Nothing to resume"));
}

} // namespace lumera
