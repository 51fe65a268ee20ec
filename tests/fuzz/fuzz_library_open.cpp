// A library file made of the input, opened by the store as at start: it opens, brought to the
// current schema, or fails with an error, and what opened lists its documents.
#include "FuzzCheck.h"
#include "Library/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <exception>

using namespace lumera;
using namespace lumera::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1024 * 1024) return 0;
    QTemporaryDir folder;
    require(folder.isValid());
    QFile file(QDir(folder.path()).filePath(QLatin1String(LibraryStore::fileName)));
    require(file.open(QIODevice::WriteOnly) && file.write(bytes(data, size)) == qint64(size));
    file.close();
    const auto store = LibraryStore::inDirectory(folder.path(), [] { return Date{700000000.0}; });
    try {
        store->open();
        store->summaries();
    } catch (const std::exception&) {
    }
    return 0;
}
