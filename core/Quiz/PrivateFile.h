#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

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

    // Removes what a process that ended before its value went away left in `folder`: our
    // own regular files named `prefix` and six more characters, last changed longer ago than
    // `age` (a younger one may still be in use by a request of another running process).
    // Gives the number removed.
    static int sweep(const QString& folder, const QString& prefix, std::chrono::seconds age);

private:
    QString path_;
};

} // namespace lumera
