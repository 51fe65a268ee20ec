#include "Import/BulkImport.h"

#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Library/LibraryStore.h"
#include "Model/BlockCounts.h"
#include "Platform/FileName.h"
#include "Platform/FileStat.h"
#include "Platform/FolderPath.h"
#include "Platform/FreedMemory.h"
#include "Platform/LargeStackThread.h"
#include "Platform/NaturalOrder.h"
#include "Platform/NicerThread.h"

#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace lumera {

BulkImportError::BulkImportError(Case which)
    : Error(sentence(which).toStdString()), which_(which) {}

QString BulkImportError::sentence(Case which) {
    switch (which) {
    case Case::missing:
        return QStringLiteral("File not found");
    case Case::tooLong:
        return QStringLiteral("Took too long");
    }
    return {};
}

namespace BulkImport {

namespace {

using State = ImportItem::State;

// What reading one item came to.
struct Outcome {
    State state = State::failed;
    std::optional<QString> detail;
    std::optional<QUuid> document;
    bool written = false; // the queue's row was settled with the document, in its transaction
};

// One read, decided once: by the work's result, a yes from `stop` or the limit, whichever
// comes first. The work may finish long after; it then finds `finished` set and drops its
// result.
struct Race {
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;
    std::optional<Document> document;
    std::exception_ptr error;
};

// How a read ended for the run: a document, an error, or nothing when told to stop.
struct Timed {
    std::optional<Document> document;
    std::exception_ptr error;
};

QString sentence(const std::exception_ptr& error, const QString& name) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QString::fromUtf8(ImportError::unreadable(name).what());
    }
}

Document load(const Read& read, const QString& path) {
    if (!FileStat::of(path)) throw BulkImportError::missing();
    return read(path);
}

// Starts the read on a thread of its own and waits for the race to be decided, asking
// `stop` and looking at the clock every tick; none when `stop` said yes.
std::optional<Timed> timed(double limit, const std::function<bool()>& stop,
                           std::function<Document()> work) {
    auto race = std::make_shared<Race>();
    LargeStackThread::start([race, work = std::move(work)] {
        std::optional<Document> document;
        std::exception_ptr error;
        try {
            document = work();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard guard(race->lock);
            if (!race->finished) { // else decided already: the result is dropped
                race->finished = true;
                race->document = std::move(document);
                race->error = error;
                race->ended.notify_all();
            }
        }
        // The read's scratch is freed by now. It is handed back as the document goes on, beside
        // the look for its twin, before the reader builds much from the document: the two do
        // not stack up, and the look does not wait for it.
        FreedMemory::giveBack();
    });

    const auto start = std::chrono::steady_clock::now();
    std::unique_lock guard(race->lock);
    while (!race->finished) {
        guard.unlock();
        const bool stopping = stop(); // never under the lock
        guard.lock();
        if (race->finished) break;
        if (stopping) {
            race->finished = true;
            return std::nullopt;
        }
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        if (waited.count() > limit) {
            race->finished = true;
            return Timed{std::nullopt, std::make_exception_ptr(BulkImportError::tooLong())};
        }
        race->ended.wait_for(guard, watchTick, [&] { return race->finished; });
    }
    return Timed{std::move(race->document), race->error};
}

// A new document is saved unless the library holds one with the same blocks. The look for
// a twin, the word to `onRead` and the save hold the queue together: no twin slips in
// between, and what `onRead` sets going waits for the save. The document read is saved as it
// is, not copied: a long book's blocks take megabytes. Its item is settled in the save's own
// transaction: a full disk that stops either stops both, so a stored document never leaves
// its item waiting, to be read again as its own twin or failed at the next start.
Outcome settle(LibraryStore& store, const ImportItem& item, Document document,
               const OnRead& onRead, const Home& home) {
    return store.withDatabase([&](LibraryDatabase& database) -> Outcome {
        // A long book's words are counted beside its hash, off the thread that is told, and
        // its save takes those counts rather than counting every block again.
        std::future<BlockCounts> counting;
        if (onRead) counting = std::async(std::launch::async, [&document] { return BlockCounts(document); });
        QString blocksHash = document.blocksHash();
        if (std::optional<QUuid> twin = store.documentID(blocksHash)) {
            // The document itself: read again under the id of the one an earlier read opened
            // (`read` may keep it), which was stored meanwhile. This item brought it in.
            if (*twin == document.id) return {State::imported, std::nullopt, *twin};
            return {State::duplicate, std::nullopt, *twin};
        }
        std::optional<BlockCounts> counts;
        if (onRead) {
            counts = counting.get();
            onRead(item, document, Document::Counts{counts->wordCount, counts->tokenCount});
        }
        ImportItem imported = item;
        imported.state = State::imported;
        imported.detail.reset();
        imported.documentID = document.id;
        // Below the main thread's priority: on two cores a long book's save (its JSON,
        // compression and index) takes turns from the tab that opens as it goes on.
        NicerThread::run(saveNicer, [&] {
            database.save(LibraryEntry{std::move(document), 0, std::nullopt, std::nullopt},
                          home ? home(item) : std::nullopt, std::move(blocksHash),
                          [&] { database.settleImport(imported); }, std::move(counts));
        });
        return {State::imported, std::nullopt, imported.documentID, true};
    });
}

std::optional<Outcome> outcome(const ImportItem& item, LibraryStore& store, double limit,
                               const std::function<bool()>& stop, const Read& read,
                               const OnRead& onRead, const Home& home) {
    std::optional<Timed> result =
        timed(limit, stop, [read, path = item.location] { return load(read, path); });
    if (!result) return std::nullopt;
    if (result->error) return Outcome{State::failed, sentence(result->error, item.name()), {}};
    try {
        return settle(store, item, std::move(*result->document), onRead, home);
    } catch (...) {
        return Outcome{State::failed, sentence(std::current_exception(), item.name()), {}};
    }
}

// The regular files in the folder open as `fd` and in the folders below it, by their names'
// bytes, which need not be UTF-8; hidden items and links are passed over.
void walkInto(int fd, const QString& path, std::vector<QString>& taken) {
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        struct stat info {};
        if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const QString inside = path + u'/' + FileName::decoded(QByteArray(entry->d_name));
        if (S_ISREG(info.st_mode)) {
            taken.push_back(inside);
        } else if (S_ISDIR(info.st_mode)) {
            const int below = ::openat(::dirfd(folder), entry->d_name,
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below >= 0) walkInto(below, inside, taken);
        }
    }
    ::closedir(folder);
}

// The files under a folder in natural order of their paths; hidden items, links and what
// is not a plain file (pipes, sockets, devices) are passed over.
std::vector<QString> walk(const QString& folder) {
    std::vector<QString> taken;
    const int fd =
        ::open(FileName::encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) walkInto(fd, folder.endsWith(u'/') ? folder.chopped(1) : folder, taken);
    std::stable_sort(taken.begin(), taken.end(), NaturalOrder::before);
    return taken;
}

} // namespace

Read importer(Clock clock) {
    return [clock = std::move(clock)](const QString& path) {
        return Importer::document(path, true, clock);
    };
}

std::vector<QString> files(const std::vector<QString>& chosen) {
    std::vector<QString> result;
    QSet<QString> seen;
    for (const QString& item : chosen) {
        const std::vector<QString> group =
            FileStat::isFolder(item) ? walk(item) : std::vector<QString>{item};
        for (const QString& path : group) {
            const QString standard = FolderPath::standardized(path);
            if (seen.contains(standard)) continue;
            seen.insert(standard);
            result.push_back(path);
        }
    }
    return result;
}

void run(LibraryStore& store, double limit, const std::function<bool()>& stop,
         const std::function<void(const ImportItem&)>& onItem, const Read& read,
         const OnRead& onRead, const Home& home) {
    while (!stop()) {
        const std::optional<ImportItem> item = store.nextImport();
        if (!item) return;
        store.beginImport(item->id);
        const std::optional<Outcome> result =
            outcome(*item, store, limit, stop, read, onRead, home);
        if (!result) {
            // Told to stop: the item waits again, in whatever state the queue gave it.
            store.releaseImports();
            return;
        }
        ImportItem settled = *item;
        settled.state = result->state;
        settled.detail = result->detail;
        settled.documentID = result->document;
        if (!result->written) store.finishImport(settled);
        onItem(settled);
    }
}

} // namespace BulkImport

} // namespace lumera
