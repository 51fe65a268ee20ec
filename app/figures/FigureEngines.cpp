#include "figures/FigureEngines.h"

#include "figures/FigureEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

namespace lumera {

QStringList FigureEngines::places() {
    QStringList found{QCoreApplication::applicationDirPath() + '/' + QLatin1String(fileName)};
#ifdef LUMERA_FIGURE_ENGINE
    found << QStringLiteral(LUMERA_FIGURE_ENGINE);
#endif
    return found;
}

FigureEngine* FigureEngines::load() {
    static FigureEngine* engine = [] () -> FigureEngine* {
        QString errors;
        for (const QString& place : places()) {
            if (!QFileInfo(place).isFile()) continue;
            // Loaded for good: the profile and its pages live as long as the process.
            QPluginLoader loader(place);
            loader.setLoadHints(QLibrary::PreventUnloadHint);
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
