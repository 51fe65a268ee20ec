#pragma once

#include "Platform/Error.h"

#include <QString>
#include <QUuid>
#include <exception>
#include <variant>

namespace lumera {

// The library's one error type. Each case carries what the reader's sentence needs;
// callers that must recognise a kind of SQLite failure compare the low 8 bits of `code`.
class LibraryStoreError : public Error {
public:
    struct Sqlite {
        int code;
        QString message;
        friend bool operator==(const Sqlite&, const Sqlite&) = default;
    };
    struct NewerSchema {
        int found;
        int supported;
        friend bool operator==(const NewerSchema&, const NewerSchema&) = default;
    };
    struct UnreadableDocument {
        QUuid id;
        friend bool operator==(const UnreadableDocument&, const UnreadableDocument&) = default;
    };
    struct UnreadableFile {
        QString copies; // the folder of the dated copies
        friend bool operator==(const UnreadableFile&, const UnreadableFile&) = default;
    };
    using Case = std::variant<Sqlite, NewerSchema, UnreadableDocument, UnreadableFile>;

    explicit LibraryStoreError(Case which);

    static LibraryStoreError sqlite(int code, const QString& message) {
        return LibraryStoreError(Sqlite{code, message});
    }
    static LibraryStoreError newerSchema(int found, int supported) {
        return LibraryStoreError(NewerSchema{found, supported});
    }
    static LibraryStoreError unreadableDocument(const QUuid& id) {
        return LibraryStoreError(UnreadableDocument{id});
    }
    static LibraryStoreError unreadableFile(const QString& copies) {
        return LibraryStoreError(UnreadableFile{copies});
    }

    const Case& which() const { return which_; }
    QString errorDescription() const { return QString::fromUtf8(what()); }
    // The SQLite result code of the `sqlite` case (extended codes included), 0 otherwise.
    int sqliteCode() const;

    friend bool operator==(const LibraryStoreError& a, const LibraryStoreError& b) {
        return a.which_ == b.which_;
    }

    static QString sentence(const Case& which);
    // Whether the error is this type's unreadableFile case: a library damaged on disk.
    static bool isUnreadableFile(const std::exception_ptr& error);

private:
    Case which_;
};

// A path with the user's home folder written as "~".
QString abbreviatingHome(const QString& path);

} // namespace lumera
