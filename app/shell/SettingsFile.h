#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace lumera {

// The reader's settings files, looked at before QSettings reads them. QSettings opens its
// files by name and waits on whatever stands there: a pipe in place of the file would hold
// the start for ever. When any file it would read or lock is something other than a regular
// file, this run goes on without the reader's settings: the user's settings folder is an
// empty one of this object's until it goes, when the folder it looked at is back.
class SettingsFile {
public:
    // Looks at the files of the organization and application names set now, in `folder`: the
    // user's settings folder as QSettings finds it.
    explicit SettingsFile(QString folder = standardFolder());
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Whether this run goes without the settings in the folder looked at.
    bool setAside() const { return instead_.has_value(); }

    // The user's settings folder of QSettings on this system.
    static QString standardFolder();
    // The files in `folder` that QSettings reads for the names set now, in its default format:
    // the application's, the lock it takes to write it, and the organization's.
    static QStringList files(const QString& folder);

private:
    QString folder_;
    std::optional<QTemporaryDir> instead_;
};

} // namespace lumera
