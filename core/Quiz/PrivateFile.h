#pragma once

#include <QByteArray>
#include <QString>

namespace lumera {

// A file only this user can read (0600), made fresh in a private folder for text that must
// not travel on a command line, and removed again when the value goes away.
class PrivateFile {
public:
    // Throws Error when the file cannot be made or written.
    PrivateFile(const QString& folder, const QString& prefix, const QByteArray& contents);
    ~PrivateFile();
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    const QString& path() const { return path_; }

private:
    QString path_;
};

} // namespace lumera
