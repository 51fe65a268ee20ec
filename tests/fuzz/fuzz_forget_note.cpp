// A forget note as a later start finds it beside the library: it reads back as the forget it
// names, and written again names the same; a note that cannot be read is crossed out.
#include "FuzzCheck.h"
#include "Library/Store/LibraryBackups.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace lumera;
using namespace lumera::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    static QTemporaryDir folder;
    static const LibraryBackups backups(
        QDir(folder.path()).filePath(QStringLiteral("library.sqlite")));
    require(QDir().mkpath(backups.folder()));

    const QByteArray note = bytes(data, size);
    const QString mark = backups.markForgetting(MemoryForget::Scope::idea(QUuid()));
    QFile file(mark);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            file.write(note) == note.size());
    file.close();

    const std::vector<LibraryBackups::Unfinished> found = backups.unfinishedForgets();
    const std::optional<MemoryForget::Scope> scope = MemoryForget::Scope::fromJson(note);
    if (!scope) {
        require(found.empty() && !QFile::exists(mark));
        return 0;
    }
    require(found.size() == 1 && found.front().mark == mark && found.front().scope == *scope);
    require(MemoryForget::Scope::fromJson(scope->toJson()) == scope);
    LibraryBackups::crossOut(mark);
    return 0;
}
