#pragma once

#include "Library/LibraryStore.h"

#include <QFuture>
#include <QString>
#include <QThread>
#include <exception>
#include <optional>

namespace lumera {

// Where an added document's pictures may come from: relative paths resolve against `base`,
// and no file outside `within` is taken.
struct AssetFolders {
    std::optional<QString> base;
    std::optional<QString> within;
    friend bool operator==(const AssetFolders&, const AssetFolders&) = default;
};

// The one road by which a new document enters the library: the stored twin when a document
// with the same blocks is there already, else the document with its pictures taken, saved
// into the project.
struct DocumentAdding {
    struct Request {
        Document document;
        // None leaves it outside every project.
        std::optional<QUuid> project;
        // None takes pictures only from beside the document's own file.
        std::optional<AssetFolders> assets;
        // Set when the caller opens the document at once.
        std::optional<Date> openedAt;
    };

    // Which step failed, so that each caller words the failure for its own reader.
    enum class Step { findingTwin, saving };
    struct Failure {
        Step step;
        std::exception_ptr error;
    };

    struct Result {
        // The stored entry, or on a failure the entry as it would have been stored.
        LibraryEntry entry;
        bool twin = false;
        // The entry's row; none when it could not be read.
        std::optional<LibrarySummary> summary;
        std::optional<Failure> failure;
        bool stored() const { return !failure; }
        // The entry, or the failure's error thrown.
        LibraryEntry storedOrThrow() const;
    };

    // On the calling thread; never throws: the result names the step that failed.
    static Result addNow(LibraryStore& store, Request request);
    // The same on the thread pool, awaited by the caller.
    static QFuture<Result> add(LibraryStore& store, Request request, QThread::Priority priority);
};

} // namespace lumera
