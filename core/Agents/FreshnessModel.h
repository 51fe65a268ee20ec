#pragma once

#include "Library/Projects/SourceFreshness.h"
#include "Model/Claim.h"
#include "Model/Document.h"
#include "Model/GeneratedPage.h"
#include "Model/Source.h"
#include "Pages/Citations/PageFreshness.h"

#include <QCoroTask>
#include <QFuture>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

class LibraryStore;

// Runs the freshness checks of a document being opened away from the caller's thread and
// hands the answer back there. Keeps no results and cancels nothing: every call checks
// afresh and runs to its end.
class FreshnessModel final {
public:
    explicit FreshnessModel(LibraryStore& store) : store_(store) {}

    LibraryStore& store() const { return store_; }

    // What a written page's claims cite, checked now; none, at once, for a document that is
    // not a written page or has no claims.
    QCoro::Task<std::optional<PageFreshness>> freshness(Document document);
    // Whether the file or web page behind a document that a written page rests on changed;
    // none, at once, for pasted, captured and written text, and none for a document nothing
    // rests on or when the store cannot say.
    QCoro::Task<std::optional<SourceFreshness::State>> sourceState(Source source, QUuid id);

    // The cited lines in the page's folder, then the cited library documents through the
    // store, on the thread pool at low priority. Never fails: what cannot be read is told in
    // the result.
    static QFuture<PageFreshness> checkClaims(std::vector<Claim> claims, GeneratedPage page,
                                              LibraryStore& store);
    // The same check on the calling thread, which must not be the store's queue.
    static PageFreshness checkClaimsHere(const std::vector<Claim>& claims,
                                         const GeneratedPage& page, LibraryStore& store);

private:
    LibraryStore& store_;
};

} // namespace lumera
