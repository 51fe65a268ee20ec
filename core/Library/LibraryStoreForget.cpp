#include "Library/LibraryStore.h"
#include "Platform/FileManager.h"

#include <QDir>
#include <QFileInfo>

namespace lumera {

namespace {

// Folders beside the library that hold what it alone refers to.
constexpr const char* erasedFolders[] = {"Runs", "Assets"};

ForgetReport& operator+=(ForgetReport& total, const ForgetReport& report) {
    total.cleaned += report.cleaned;
    total.removed += report.removed;
    total.unreachable += report.unreachable;
    return total;
}

} // namespace

ForgetReport LibraryStore::forget(const MemoryForget::Scope& scope) {
    QString mark;
    {
        std::lock_guard lock(backupsLock_);
        mark = backups().markForgetting(scope);
    }
    try {
        withDatabase([&](LibraryDatabase& database) { database.forgetRows(scope); });
    } catch (...) {
        LibraryBackups::crossOut(mark);
        throw;
    }
    // The library's rows are gone; its index merge goes on in steps on the queue, between
    // other callers' work, while the copies are cleaned here. The forget ends when both have.
    std::future<void> libraryPurged = purgeForgottenLater();
    ForgetReport report;
    try {
        sweepAssets();
        std::lock_guard lock(backupsLock_);
        report = backups().forget(scope);
    } catch (...) {
        libraryPurged.wait();
        throw;
    }
    // A failed merge keeps the note too: the next start finishes the library, then the copies.
    libraryPurged.get();
    // A copy out of reach keeps the note, so that the next tidy tries it again.
    if (report.unreachable == 0) LibraryBackups::crossOut(mark);
    return report;
}

// A forget cut short (the process ended between its note and crossing it out) is done again
// in the order it began: the library, then the copies. While the library cannot take it the
// note stays and the copies are left as they are, so they never hold less than the library.
void LibraryStore::finishForgetting() {
    std::vector<LibraryBackups::Unfinished> notes;
    {
        std::lock_guard lock(backupsLock_);
        notes = backups().unfinishedForgets();
    }
    for (const LibraryBackups::Unfinished& note : notes) {
        try {
            withDatabase([&](LibraryDatabase& database) { database.forget(note.scope); });
        } catch (const Error&) {
            continue; // tried again at the next start
        }
        ForgetReport report;
        {
            std::lock_guard lock(backupsLock_);
            report = backups().forget(note.scope);
        }
        if (report.unreachable == 0) LibraryBackups::crossOut(note.mark);
    }
}

ForgetReport LibraryStore::forgetIdea(const QUuid& id) {
    return forget(MemoryForget::Scope::idea(id));
}

ForgetReport LibraryStore::forgetDocument(const QUuid& id) {
    return forget(MemoryForget::Scope::document(id));
}

ForgetReport LibraryStore::forgetSource(const QString& location, const std::vector<QUuid>& rows) {
    return forget(MemoryForget::Scope::source(location, rows));
}

ForgetReport LibraryStore::forgetRemovedDocumentsIdeas() {
    ForgetReport total;
    for (const Highlight& highlight : highlights())
        if (!highlight.documentInLibrary) total += forgetIdea(highlight.id);
    return total;
}

void LibraryStore::forgetAll() {
    withDatabase([](LibraryDatabase& database) { database.forgetAll(); });
    {
        std::lock_guard lock(backupsLock_);
        backups().forgetAll();
    }
    const QDir folder = QFileInfo(databasePath_).absoluteDir();
    for (const char* name : erasedFolders) {
        try {
            FileManager::removeItem(folder.filePath(QLatin1String(name)));
        } catch (const FileSystemError&) {
        }
    }
}

void LibraryStore::sweepLeftovers() {
    std::lock_guard lock(backupsLock_);
    backups().sweepLeftovers();
}

} // namespace lumera
