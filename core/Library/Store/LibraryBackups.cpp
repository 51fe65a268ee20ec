#include "Library/Store/LibraryBackups.h"

#include "Library/Store/LibraryStoreError.h"
#include "Library/Store/SQLiteDatabase.h"
#include "Platform/FileManager.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

constexpr unsigned folderMode = 0700; // dated copies hold the whole library: owner only
const QString copyPrefix = QStringLiteral("library-");
const QString copySuffix = QStringLiteral(".sqlite");
const QString partialPrefix = QStringLiteral(".partial-");
const QString replacedPrefix = QStringLiteral("replaced-");
const QString restoringPrefix = QStringLiteral(".restoring-");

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
        if (schema <= 0) throw LibraryBackupError::unreadable(name);
        return schema;
    } catch (const LibraryStoreError&) {
        throw LibraryBackupError::unreadable(name);
    }
}

QString LibraryBackups::freeName(const Date& date, int schema) const {
    QString base = copyPrefix + stamp(date) + QStringLiteral("-v") + QString::number(schema);
    QDir folder(folder_);
    QString name = folder.filePath(base + copySuffix);
    for (int n = 2; FileManager::exists(name); ++n)
        name = folder.filePath(base + u'-' + QString::number(n) + copySuffix);
    return name;
}

LibraryBackup LibraryBackups::copy(SQLiteDatabase& database, int schema) const {
    prepareFolder();
    Date date{std::floor(now_().unixSeconds()) - Date::referenceUnixSeconds};
    QString partial = QDir(folder_).filePath(partialPrefix + freshUuid());
    struct RemovePartial {
        QString path;
        ~RemovePartial() {
            if (FileManager::exists(path)) removeQuietly(path);
        }
    } cleanup{partial};
    database.run("VACUUM INTO ?", {SQLiteDatabase::Value::text(partial)});
    checkedSchema(partial);
    QString final = freeName(date, schema);
    FileManager::moveItem(partial, final);
    prune();
    return LibraryBackup{final, date, schema};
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
    QString restoring =
        QFileInfo(databasePath_).absoluteDir().filePath(restoringPrefix + freshUuid());
    struct RemoveRestoring {
        QString path;
        ~RemoveRestoring() {
            if (FileManager::exists(path)) removeQuietly(path);
        }
    } cleanup{restoring};
    FileManager::copyFile(backup.url, restoring);
    QString replaced =
        QDir(folder_).filePath(replacedPrefix + stamp(now_()) + u'-' + freshUuid().left(8));
    FileManager::createFolder(replaced);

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

} // namespace lumera
