/*
 * Adds a document to the library unless one with the same content hash is already stored. The
 * lookup comes first, so a twin costs no picture reading or saving; otherwise pictures are taken
 * in before the entry is saved. Errors from the lookup and the save are kept in the result with
 * the step they belong to, and storedOrThrow() turns them back into exceptions.
 */
#include "Library/DocumentAdding.h"

#include "Platform/FileName.h"

#include <QFileInfo>
#include <algorithm>

namespace lumera {

namespace {

// A document read from a file may name its pictures beside that file.
std::optional<QString> sourceFolder(const Document& document) {
    if (document.source.url && document.source.url->isLocalFile())
        return QFileInfo(FileName::path(*document.source.url)).absolutePath();
    return std::nullopt;
}

bool hasPictures(const Document& document) {
    return std::any_of(document.blocks.begin(), document.blocks.end(),
                       [](const Block& block) { return block.asset.has_value(); });
}

void takePictures(const LibraryStore& store, Document& document,
                  const std::optional<AssetFolders>& assets) {
    const auto besideFile = sourceFolder(document);
    // Without folders to read from, nothing is read: not even an absolute path.
    if (!(assets || besideFile) || !hasPictures(document)) return;
    // An explicit base folder wins over the document's own; given assets without a base still fall
    // back to the latter. The limit in within comes only from the request.
    const auto from = assets && assets->base ? assets->base : besideFile;
    const auto within = assets ? assets->within : std::nullopt;
    store.assets().take(document, from, within);
}

} // namespace

LibraryEntry DocumentAdding::Result::storedOrThrow() const {
    if (failure) std::rethrow_exception(failure->error);
    return entry;
}

DocumentAdding::Result DocumentAdding::addNow(LibraryStore& store, Request request) {
    Result result;
    result.entry.document = std::move(request.document);
    result.entry.lastOpenedAt = request.openedAt;
    std::optional<LibraryEntry> twin;
    try {
        twin = store.entry(result.entry.document.blocksHash());
    } catch (...) {
        result.failure = Failure{Step::findingTwin, std::current_exception()};
        return result;
    }
    if (twin) {
        // The stored entry replaces the one built from the request, whose openedAt and project are
        // not applied.
        result.entry = std::move(*twin);
        result.twin = true;
        // The row only refreshes a list: without it the entry's own summary serves.
        try {
            result.summary = store.summary(result.entry.document.id);
        } catch (...) {
        }
        return result;
    }
    takePictures(store, result.entry.document, request.assets);
    try {
        store.save(result.entry, request.project);
        // Shares the try with save(), so an error from reading the summary is also reported as
        // Step::saving.
        result.summary = store.summary(result.entry.document.id);
    } catch (...) {
        result.failure = Failure{Step::saving, std::current_exception()};
    }
    return result;
}

QFuture<DocumentAdding::Result> DocumentAdding::add(LibraryStore& store, Request request,
                                                    QThread::Priority priority) {
    // The work uses the store passed in as `on`, not the caller's. The lambda is mutable because a
    // const captured request could not be moved out.
    return store.off(priority, [request = std::move(request)](LibraryStore& on) mutable {
        return addNow(on, std::move(request));
    });
}

} // namespace lumera
