#pragma once

#include "Library/Projects/ImportItem.h"
#include "Model/Clock.h"
#include "Model/Document.h"
#include "Platform/Error.h"

#include <QString>
#include <QUuid>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

class LibraryStore;

// Why one file of a bulk import was not read; what() is the reader's sentence.
class BulkImportError : public Error {
public:
    enum class Case { missing, tooLong };

    explicit BulkImportError(Case which);
    static BulkImportError missing() { return BulkImportError(Case::missing); }
    static BulkImportError tooLong() { return BulkImportError(Case::tooLong); }

    Case which() const { return which_; }
    static QString sentence(Case which);

private:
    Case which_;
};

// Files chosen in bulk: the list made from the reader's choice, and the run through the
// queue, one file at a time. Keeps no state between calls.
namespace BulkImport {

// Seconds that reading one file may take.
inline constexpr double fileTimeout = 900;
// How many steps nicer than the store's queue a new document's save runs: it goes on beside
// the reader's first look at the document, and the screen comes first.
inline constexpr int saveNicer = 10;
// How often a read in progress looks at the stop answer and the clock.
inline constexpr std::chrono::milliseconds watchTick{100};
// The detail of an item that was in hand when the previous process ended.
inline constexpr const char* brokeTheApp = "The app stopped while reading this";

// Reads one file into a document; throws the importer's errors. It runs on a thread of its
// own with a large stack, and may outlive the run that started it.
using Read = std::function<Document(const QString& path)>;
// The importer with text recognition on.
Read importer(Clock clock = systemClock());

// The files of the chosen items, in order: a folder gives its files, walked and sorted in
// natural order; hidden items and links inside folders are left out; each path once.
std::vector<QString> files(const std::vector<QString>& chosen);

// A new document about to be saved, with its item and its counts. It is told on the store's
// queue, so whatever the callee then asks of the store runs after the save; it must not wait
// for it.
using OnRead = std::function<void(const ImportItem&, const Document&, Document::Counts)>;
// The project a new document of the item is filed in; none files it where documents without
// a project go. Asked on the store's queue, just before the save.
using Home = std::function<std::optional<QUuid>(const ImportItem&)>;

// Works through the queue until no item is pending or `stop` says yes. Each file is read
// with `read` under `limit` seconds; a document the library already holds settles as a
// duplicate, any other goes to `onRead` and is saved into the project `home` names. Every
// settled item goes to `onItem`, in queue order, before the next is taken. Blocks its
// caller; throws the store's errors, which end the run.
void run(LibraryStore& store, double limit, const std::function<bool()>& stop,
         const std::function<void(const ImportItem&)>& onItem, const Read& read = importer(),
         const OnRead& onRead = {}, const Home& home = {});

} // namespace BulkImport

} // namespace lumera
