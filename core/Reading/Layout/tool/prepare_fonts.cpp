// Makes the shipped fonts ready for the program once, as it is built:
//   prepare_fonts SHIPPED PREPARED
// writes every WOFF font of the family folders under SHIPPED into PREPARED as a plain font,
// renamed, with the index the program registers them from. Fails, writing no index, when a
// font cannot be read or written.

#include "Reading/Layout/FontRegistry.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SHIPPED PREPARED\n", argv[0]);
        return 2;
    }
    const QStringList unread =
        lumera::FontRegistry::prepareFolder(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    for (const QString& file : unread)
        std::fprintf(stderr, "%s: could not make %s ready\n", argv[0], qPrintable(file));
    return unread.isEmpty() ? 0 : 1;
}
