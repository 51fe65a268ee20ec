#pragma once

#include "Library/Search/PassageResult.h"
#include "Model/Clock.h"
#include "Platform/Error.h"
#include "Model/JsonCoding.h"
#include "Pages/Folders/FolderShelf.h"
#include "Platform/Calendar.h"

#include <QByteArray>
#include <QUuid>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lumera {

class LibraryStore;

// The library tools of one request to the model: search, read and list the library and the
// project's linked folders, numbering every passage shown ("p1", "p2", ...) and withholding
// text that looks like it holds a credential. The texts are the model's, worded exactly.
class LibraryToolSession {
public:
    static constexpr std::size_t ledgerLimit = 60;
    static constexpr int callLimit = 12;
    static constexpr std::size_t shownHits = 8;
    static constexpr int documentSearchLimit = 80;
    static constexpr int librarySearchLimit = 16;
    static constexpr std::size_t listedDocuments = 40;
    static constexpr qsizetype shownCharacters = 2000;
    static constexpr const char* protocolVersion = "2025-06-18";

    // What a search looks at first: the document being read, or the whole library.
    struct Scope {
        std::optional<QUuid> document;
        static Scope library() { return {}; }
        static Scope of(const QUuid& id) { return {id}; }
        friend bool operator==(const Scope&, const Scope&) = default;
    };

    // A tool that cannot do what was asked; `message` is what the model reads.
    class Failure : public Error {
    public:
        explicit Failure(const QString& message) : Error(message.toStdString()), message(message) {}
        QString message;
    };

    struct Tool {
        QString name;
        QString description;
        Json schema;
    };

    struct CallResult {
        QString text;
        bool isError = false;
        friend bool operator==(const CallResult&, const CallResult&) = default;
    };

    LibraryToolSession(LibraryStore& store, Scope scope, bool confirmed,
                       std::vector<FolderSource> folders, Clock now = systemClock(),
                       Calendar calendar = Calendar::current());

    LibraryStore& store;
    const Scope scope;
    const bool confirmed;
    const std::unique_ptr<FolderShelf> folders; // null without linked folders

    void seed(const std::vector<PassageHit>& passages);
    std::vector<PassageHit> passages() const;
    bool hasFolders() const { return folders != nullptr; }
    int filesRead() const;
    int searches() const;
    int withheldCount() const;

    // The protocol: one JSON-RPC body in, one out; none for a notification. Never fails.
    std::optional<QByteArray> handle(const QByteArray& body);
    std::vector<Tool> tools() const;
    std::vector<Tool> fileTools() const;
    CallResult call(const QString& name, const Json& arguments);

    // The tools themselves; each returns the model's text or throws Failure or a store error.
    QString search(const QString& query, const std::optional<QString>& where);
    QString read(const Json& arguments);
    QString list(const std::optional<QString>& query);
    QString files(const QString& tool, const Json& arguments);

private:
    std::optional<int> add(const PassageHit& passage); // the lock held
    QString show(const std::vector<PassageHit>& passages, const QString& none);
    PassageHit hit(const FolderShelf::Passage& passage);
    std::vector<PassageHit> documentHits(const QString& query);
    std::vector<PassageHit> libraryHits(const QString& query, int limit);
    QString around(const QUuid& document, int block, int reach);
    // The entry that "p3" or "d2" names, read under the lock.
    template <class T>
    std::optional<T> numbered(const QString& id, QChar letter, const std::vector<T>& list) const;

    Clock now;
    Calendar calendar;
    mutable std::mutex lock; // guards everything below
    std::vector<PassageHit> ledger;
    std::vector<QUuid> documents;
    int calls = 0;
    int withheld = 0;
    std::unordered_map<FolderLines, std::int64_t> fileIDs;
    int files_ = 0;
};

} // namespace lumera
