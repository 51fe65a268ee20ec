/*
 * Tries the candidate paths in order and keeps the first plugin that yields a FigureEngine. The
 * outcome sits in a function static, null included, so a failed search is not repeated within the
 * process.
 */
#include "figures/FigureEngines.h"

#include "figures/FigureEngine.h"
#include "Platform/Modules.h"

#include <QFileInfo>
#include <QPluginLoader>

namespace lumera {

QStringList FigureEngines::places() {
#ifdef LUMERA_FIGURE_ENGINE
    return Modules::places(fileName, LUMERA_FIGURE_ENGINE);
#else
    return Modules::places(fileName, nullptr);
#endif
}

FigureEngine* FigureEngines::load() {
    static FigureEngine* engine = [] () -> FigureEngine* {
        QString errors;
        for (const QString& place : places()) {
            if (!QFileInfo(place).isFile()) continue;
            // Loaded for good: the profile and its pages live as long as the process.
            QPluginLoader loader(place);
            loader.setLoadHints(QLibrary::PreventUnloadHint);
            // The cast also gives null for a plugin of another interface, and the search then
            // moves on to the next place.
            if (auto* made = qobject_cast<FigureEngine*>(loader.instance())) return made;
            errors += place + QStringLiteral(": ") + loader.errorString() + ' ';
        }
        qWarning("figures: no web engine module (%s)",
                 qUtf8Printable(errors.isEmpty() ? places().join(QStringLiteral(", ")) : errors));
        return nullptr;
    }();
    return engine;
}

} // namespace lumera
