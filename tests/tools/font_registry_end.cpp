// Registers the prepared fonts in an application that had Qt list its fonts first, as one
// that draws before it registers, and ends it:
//   font_registry_end PREPARED
// Prints how many application fonts the font system held once Qt had dropped its own as the
// application ended; fails when it held any.

#include "Reading/Layout/FontRegistry.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>
#include <fontconfig/fontconfig.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PREPARED\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int held = -1;
    {
        QGuiApplication app(argc, argv);
        QFontDatabase::families();
        if (lumera::FontRegistry::registerFolder(QString::fromLocal8Bit(argv[1])).isEmpty()) return 2;
        // After the registry's own watch on the same signal.
        QObject::connect(&app, &QGuiApplication::fontDatabaseChanged, [&held] {
            const FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
            held = set ? set->nfont : 0;
        });
    }
    std::printf("%d\n", held);
    return held == 0 ? 0 : 1;
}
