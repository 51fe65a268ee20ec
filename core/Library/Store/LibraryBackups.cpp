#include "Library/Store/LibraryBackups.h"

#include "Library/Store/FullTextSetAside.h"
#include "Library/Store/LibrarySchema.h"
#include "Library/Store/LibraryStoreError.h"
#include "Library/Store/SQLiteDatabase.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace lumera {

namespace {

// Dated copies hold the whole library: owner only.
constexpr unsigned folderMode = FileManager::privateFolderMode;
const QString copyPrefix = QStringLiteral("library-");
const QString copySuffix = QStringLiteral(".sqlite");
const QString partialPrefix = QStringLiteral(".partial-");
const QString replacedPrefix = QStringLiteral("replaced-");
const QString restoringPrefix = QStringLiteral(".restoring-");
const QString forgettingPrefix = QStringLiteral(".forgetting-");
// A note holds ids and a path; many rows of a linked folder make it long, never this long.
constexpr qint64 largestForgetNote = 16 * 1024 * 1024;

bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool syncFolder(const QString& folder) {
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

bool syncFile(const QString& file) {
    return syncPath(file, O_RDONLY);
}

// A copy leaves out the full-text index, which it is made afresh without, so that no free
// page keeps any of it. The file is no copy yet: it needs no journal.
void leaveOutFullText(const QString& path) {
    SQLiteDatabase copy(path);
    copy.execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    copy.write([&] { FullTextSetAside::setAside(copy); });
    copy.execute("VACUUM");
}
constexpr const char* sidecarSuffixes[] = {"-wal", "-shm", "-journal"};

QString freshUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void removeQuietly(const QString& path) {
    try {
        FileManager::removeItem(path);
    } catch (const FileSystemError&) {
        // Housekeeping: what stays is removed by a later run.
    }
}

} // namespace

LibraryBackupError LibraryBackupError::unreadable(const QString& fileName) {
    return LibraryBackupError(
        fileName,
        (fileName + QStringLiteral(" is not a readable copy of the library")).toStdString());
}

LibraryBackups::LibraryBackups(const QString& databasePath, Clock now)
    : databasePath_(databasePath),
      folder_(QFileInfo(databasePath).absoluteDir().filePath(QString::fromLatin1(folderName))),
      now_(std::move(now)) {}

QString LibraryBackups::stamp(const Date& date) {
    auto time = QDateTime::fromSecsSinceEpoch(qint64(std::floor(date.unixSeconds())), Qt::UTC);
    return time.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

std::optional<Date> LibraryBackups::readStamp(const QString& text) {
    if (text.size() != 16 || text[8] != u'T' || text[15] != u'Z') return std::nullopt;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14})
        if (!text[i].isDigit() || text[i].unicode() > 0x7f) return std::nullopt;
    auto number = [&](int from, int length) { return text.mid(from, length).toInt(); };
    QDate day(number(0, 4), number(4, 2), number(6, 2));
    int hour = number(9, 2), minute = number(11, 2), second = number(13, 2);
    if (!day.isValid() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return Date::fromQDateTime(QDateTime(day, QTime(hour, minute, second), Qt::UTC));
}

std::optional<LibraryBackup> LibraryBackups::backup(const QString& name) const {
    if (!name.startsWith(copyPrefix) || !name.endsWith(copySuffix)) return std::nullopt;
    QString stem = name.chopped(copySuffix.size());
    QStringList pieces = stem.split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() < 3) return std::nullopt;
    auto date = readStamp(pieces[1]);
    if (!date) return std::nullopt;
    const QString& version = pieces[2];
    if (version.size() < 2 || !version.startsWith(u'v')) return std::nullopt;
    bool ok = false;
    int schema = version.mid(1).toInt(&ok);
    bool digitsOnly = std::all_of(version.begin() + 1, version.end(),
                                  [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!ok || !digitsOnly) return std::nullopt;
    return LibraryBackup{QDir(folder_).filePath(name), *date, schema};
}

std::vector<LibraryBackup> LibraryBackups::list() const {
    std::vector<LibraryBackup> copies;
    for (const QString& name : entries(folder_))
        if (auto copy = backup(name)) copies.push_back(*copy);
    std::stable_sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
        if (a.date != b.date) return a.date > b.date;
        return a.url > b.url;
    });
    return copies;
}

void LibraryBackups::prepareFolder() const {
    if (!QFileInfo(folder_).isDir()) FileManager::createFolder(folder_, folderMode);
    FileManager::excludeFromBackups(folder_);
}

int LibraryBackups::checkedSchema(const QString& path) {
    QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) throw LibraryBackupError::unreadable(name);
    try {
        SQLiteDatabase database(path);
        auto verdict = database.first<QString>(
            "PRAGMA quick_check", {}, [](const SQLiteDatabase::Row& row) { return row.text(0); });
        if (verdict != QStringLiteral("ok")) throw LibraryBackupError::unreadable(name);
        int schema = database.userVersion();
        // Above the reach of newer programs, the header is damaged, as when opening.
        if (schema <= 0 || schema > LibrarySchema::newerVersionLimit)
            throw LibraryBackupError::unreadable(name);
        return schema;
    } catch (const LibraryStoreError&) {
        throw LibraryBackupError::unreadable(name);
    }
}

QString LibraryBackups::name(const Date& date, int schema, int number) const {
    QString base = copyPrefix + stamp(date) + QStringLiteral("-v") + QString::number(schema);
    if (number > 1) base += u'-' + QString::number(number);
    return QDir(folder_).filePath(base + copySuffix);
}

// Removes a file left by a step that did not finish, with any sidecar SQLite gave it.
struct LibraryBackups::Leftover {
    QString path;
    ~Leftover() {
        if (FileManager::exists(path))
            removeQuietly(path);
        removeSidecars(path);
    }
};

LibraryBackup LibraryBackups::copy(SQLiteDatabase& database, int schema) const {
    prepareFolder();
    Date date{std::floor(now_().unixSeconds()) - Date::referenceUnixSeconds};
    const FileDescriptor underWay = FileManager::shareFolder(folder_);
    const QString partial = QDir(folder_).filePath(partialPrefix + freshUuid());
    const Leftover cleanup{partial};
    // An empty owner-only file, which the copy fills and whose mode it keeps.
    FileManager::createPrivateFile(partial);
    database.run("VACUUM INTO ?", {SQLiteDatabase::Value::text(partial)});
    leaveOutFullText(partial);
    checkedSchema(partial);
    // On the disk before it has a copy's name: a power cut must not leave a name on a part.
    if (!syncFile(partial))
        throw FileSystemError(("The copy could not be written out: " + partial).toStdString());
    // The move never replaces: a name taken meanwhile, here or by another process, moves the
    // copy on to the next number.
    QString final = name(date, schema, 1);
    for (int number = 2; !FileManager::moveItemIfFree(partial, final); ++number)
        final = name(date, schema, number);
    syncFolder(folder_);
    prune();
    return LibraryBackup{final, date, schema};
}

bool LibraryBackups::holdsCopyOfCurrent(int schema) const {
    // Changes still in the write-ahead log are not in the file's time.
    if (QFileInfo(databasePath_ + QStringLiteral("-wal")).size() > 0) return false;
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(databasePath_.toStdString(), error);
    if (error) return false;
    for (const LibraryBackup& copy : list()) {
        if (copy.schema != schema) continue;
        const auto made = std::filesystem::last_write_time(copy.url.toStdString(), error);
        if (!error && made >= changed) return true;
    }
    return false;
}

void LibraryBackups::prune() const {
    double cutOff = now_().sinceReference - keptSeconds;
    for (const auto& copy : list())
        if (copy.date.sinceReference < cutOff) removeQuietly(copy.url);
    for (const QString& name : entries(folder_)) {
        if (!name.startsWith(replacedPrefix)) continue;
        QString rest = name.mid(replacedPrefix.size());
        auto date = readStamp(rest.section(u'-', 0, 0));
        if (date && date->sinceReference < cutOff) removeQuietly(QDir(folder_).filePath(name));
    }
}

void LibraryBackups::sweepLeftovers() const {
    // Copies and restores under way, in any process, hold the folder shared: what they are
    // making is no leftover. While one is, the sweep waits for a later run.
    const FileDescriptor alone = FileManager::lockFolderIfFree(folder_);
    if (!alone.isOpen()) return;
    for (const QString& name : entries(folder_))
        if (name.startsWith(partialPrefix)) removeQuietly(QDir(folder_).filePath(name));
    QString databaseFolder = QFileInfo(databasePath_).absolutePath();
    for (const QString& name : entries(databaseFolder))
        if (name.startsWith(restoringPrefix)) removeQuietly(QDir(databaseFolder).filePath(name));
}

void LibraryBackups::restore(const LibraryBackup& backup) const {
    int schema = checkedSchema(backup.url);
    if (schema > newestSchema) throw LibraryStoreError::newerSchema(schema, newestSchema);
    prepareFolder();
    const FileDescriptor underWay = FileManager::shareFolder(folder_);
    const QString restoring =
        QFileInfo(databasePath_).absoluteDir().filePath(restoringPrefix + freshUuid());
    const Leftover cleanup{restoring};
    FileManager::copyFile(backup.url, restoring);
    FileManager::narrow(restoring, FileManager::privateFileMode);
    QString replaced =
        QDir(folder_).filePath(replacedPrefix + stamp(now_()) + u'-' + freshUuid().left(8));
    FileManager::createFolder(replaced, folderMode);

    std::vector<std::pair<QString, QString>> moved;
    try {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QString from = databasePath_ + suffix;
            if (!FileManager::exists(from)) continue;
            QString to = QDir(replaced).filePath(QFileInfo(from).fileName());
            FileManager::moveItem(from, to);
            moved.emplace_back(from, to);
        }
        FileManager::moveItem(restoring, databasePath_);
    } catch (const FileSystemError&) {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            try {
                FileManager::moveItem(it->second, it->first);
            } catch (const FileSystemError&) {
                // Left in the replaced folder, which is then kept.
            }
        }
        QDir().rmdir(replaced); // only when empty
        throw;
    }
}

std::vector<QString> LibraryBackups::copies() const {
    std::vector<QString> found;
    const QDir folder(folder_);
    for (const QString& name : entries(folder_)) {
        if (name.endsWith(copySuffix)) {
            found.push_back(folder.filePath(name));
        } else if (name.startsWith(replacedPrefix)) {
            const QDir replaced(folder.filePath(name));
            for (const QString& inner : entries(replaced.path()))
                if (inner.endsWith(copySuffix)) found.push_back(replaced.filePath(inner));
        }
    }
    return found;
}

void LibraryBackups::removeSidecars(const QString& copy) {
    for (const char* suffix : sidecarSuffixes) {
        const QString sidecar = copy + QLatin1String(suffix);
        if (FileManager::exists(sidecar)) removeQuietly(sidecar);
    }
}

bool LibraryBackups::remove(const QString& copy) {
    removeQuietly(copy);
    removeSidecars(copy);
    return !FileManager::exists(copy);
}

namespace {

enum class Cleaning { cleaned, removed, unreachable };

// The copies are cleaned side by side, each on its own connection, one for each processor
// at most.
std::size_t copiesAtOnce() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// A copy without the full-text index forgets in a transaction of its own, under a rollback
// journal synced as SQLite syncs it: cut short, the copy is as it was and the forget's note
// has the next start do it again. Secure deletion zeroes the deleted rows and every page they
// let go, so no free page keeps them; the journal that held them is deleted with the commit.
void forgetInPlace(const QString& copy, const MemoryForget::Scope& scope) {
    SQLiteDatabase database(copy);
    database.execute("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;"
                     "PRAGMA secure_delete = ON; PRAGMA foreign_keys = ON;");
    MemoryForget::remove(scope, database);
}

} // namespace

void LibraryBackups::clean(const QString& copy, const MemoryForget::Scope& scope) const {
    // Committed changes still in a copy's log (a library a restore set aside keeps its own)
    // go into the file; opening also rolls back an unfinished write.
    const bool sidecars = std::any_of(std::begin(sidecarSuffixes), std::end(sidecarSuffixes),
                                      [&](const char* suffix) {
                                          return FileManager::exists(copy + QLatin1String(suffix));
                                      });
    bool indexed = false;
    {
        SQLiteDatabase database(copy);
        if (sidecars)
            database.execute(
                "SELECT count(*) FROM sqlite_master; PRAGMA wal_checkpoint(TRUNCATE);");
        indexed = FullTextSetAside::holdsFullText(database);
    }
    if (!indexed) {
        forgetInPlace(copy, scope);
        return;
    }
    // A copy made by an earlier release, or a library a restore set aside, still holds its
    // index: the work is done on a copy of it, which leaves the index out and is made afresh,
    // then takes its place in one rename. Afterwards the copy forgets in place. The working
    // name is swept as a leftover should the program stop on the way.
    Leftover working{QDir(folder_).filePath(partialPrefix + freshUuid())};
    FileManager::copyFile(copy, working.path);
    {
        SQLiteDatabase database(working.path);
        database.execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                         "PRAGMA foreign_keys = ON;");
        database.write([&] { FullTextSetAside::setAside(database); });
        MemoryForget::remove(scope, database);
        database.execute("VACUUM");
    }
    FileManager::replaceFile(working.path, copy);
}

ForgetReport LibraryBackups::forget(const MemoryForget::Scope& scope) const {
    // A half-written copy may hold what is forgotten: it goes before anything is opened.
    sweepLeftovers();
    // The copies' working files are made under the same hold as a copy's.
    const FileDescriptor underWay = FileManager::shareFolder(folder_);
    const std::vector<QString> found = copies();
    std::vector<Cleaning> outcomes(found.size(), Cleaning::unreachable);
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t index; (index = next++) < found.size();) {
            const QString& copy = found[index];
            // A name alone never makes a copy: only a file is opened, else SQLite would make
            // one.
            bool cleaned = QFileInfo(copy).isFile();
            if (cleaned) {
                try {
                    clean(copy, scope);
                } catch (...) {
                    // Nothing may leave a helper thread; any failure counts alike.
                    cleaned = false;
                }
            }
            removeSidecars(copy);
            outcomes[index] = cleaned        ? Cleaning::cleaned
                              : remove(copy) ? Cleaning::removed
                                             : Cleaning::unreachable;
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t threads = std::min(found.size(), copiesAtOnce());
    for (std::size_t helper = 1; helper < threads; ++helper)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();

    ForgetReport report;
    for (Cleaning outcome : outcomes) {
        if (outcome == Cleaning::cleaned) ++report.cleaned;
        if (outcome == Cleaning::removed) ++report.removed;
        if (outcome == Cleaning::unreachable) ++report.unreachable;
    }
    return report;
}

void LibraryBackups::forgetAll() const {
    sweepLeftovers();
    for (const QString& name : entries(folder_))
        removeQuietly(QDir(folder_).filePath(name));
}

QString LibraryBackups::markForgetting(const MemoryForget::Scope& scope) const {
    // No folder, no copies: nothing could be left half done.
    if (!QFileInfo(folder_).isDir()) return {};
    const QString mark = QDir(folder_).filePath(forgettingPrefix + freshUuid());
    try {
        FileManager::createPrivateFile(mark);
        QFile file(mark);
        // On disk, name and all, before the library changes: a note lost to a power cut
        // would leave the copies holding what the library forgot.
        if (!file.open(QIODevice::WriteOnly) || file.write(scope.toJson()) < 0 || !file.flush() ||
            ::fsync(file.handle()) != 0 || !syncFolder(folder_))
            throw FileSystemError(("The forget could not be noted in " + mark).toStdString());
    } catch (...) {
        removeQuietly(mark);
        throw;
    }
    return mark;
}

void LibraryBackups::crossOut(const QString& mark) {
    if (!mark.isEmpty()) removeQuietly(mark);
}

std::vector<LibraryBackups::Unfinished> LibraryBackups::unfinishedForgets() const {
    std::vector<Unfinished> found;
    for (const QString& name : entries(folder_)) {
        if (!name.startsWith(forgettingPrefix)) continue;
        const QString mark = QDir(folder_).filePath(name);
        QFile file(mark);
        std::optional<MemoryForget::Scope> scope;
        if (file.open(QIODevice::ReadOnly) && file.size() <= largestForgetNote)
            scope = MemoryForget::Scope::fromJson(file.readAll());
        if (scope) found.push_back({mark, std::move(*scope)});
        else crossOut(mark);
    }
    return found;
}

} // namespace lumera
