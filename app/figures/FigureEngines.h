#pragma once

#include <QString>

namespace lumera {

class FigureEngine;

// Finds and loads the web engine's module: beside the program first, where an installed
// copy keeps it, then where the build put it. Main thread only.
class FigureEngines {
public:
    static constexpr const char* fileName = "lumera-figure-engine.so";

    // The engine, loaded the first time; null, with a warning once, when the module is
    // missing or does not load.
    static FigureEngine* load();
    // Where the module is looked for, in order.
    static QStringList places();
};

} // namespace lumera
