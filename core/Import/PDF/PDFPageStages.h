#pragma once

#include "Import/PDF/PDFDocument.h"
#include "Import/PDF/PDFImporter.h"

#include <map>
#include <optional>
#include <vector>

namespace lumera::PDFImporter {

// How a document's pages are read: on how many copies of it, whether their pages are weighed
// ahead of taking their text, on a thread of their own, and, for a lone copy, whether it reads
// that text into lines on a third.
struct ReadingPlan {
    int copies = 1;
    bool staged = false;
    bool readsApart = false;
};

// Which page each copy reads next. The text layer keeps every page it has passed on its way
// to a page, so a copy reading pages from all over a document would hold its whole page tree,
// and twelve copies twelve trees: each copy reads a stretch of the pages of its own, in order.
// A copy done with its stretch helps the others, taking first what its tree already holds (the
// last pages of the nearest stretch before its own), then the next pages of the nearest after.
// Not locked: its caller holds the lock.
class PageStretches {
public:
    PageStretches(std::size_t positions, std::size_t copies);
    // A position in 0..<positions that no copy had yet; none once every one is taken.
    std::optional<std::size_t> next(std::size_t copy);

private:
    struct Stretch {
        std::size_t next, end;
        bool empty() const { return next >= end; }
    };
    std::vector<Stretch> stretches_;
};

// The plan for `pages` pages on `cores` cores: a copy a core, up to `mostCopies`; every copy
// but the first holds a page tree of its own, so together they hold at most
// `mostCopiedPages`. Copies read for the least CPU and memory. Only when each copy has a
// second core, and one weigher can feed them all, are the copies staged: staged, they read
// faster for about a quarter more CPU (a 100,000-page file on two cores), and sharing their
// cores with other copies they lose even the time. Only a lone copy reads apart: its pages
// then go through three threads at once, a 100,000-page file in three quarters of the time.
// Beside other copies a third thread a copy gains nothing, and the text layers waiting for it,
// a long page's 100 KB and more, held 4-5 MB more of a 456-page book's reading on four copies.
ReadingPlan readingPlan(int pages, int cores, int mostCopies, int mostCopiedPages);
// The importer's plan, with its own limits.
ReadingPlan readingPlan(int pages, int cores);

// Reads each page of `indices` as `plan` says. Staged copies have their pages weighed with the
// object layer of the first copy, on one thread for them all, and each takes their text from a
// text layer of its own and reads it into lines there; a lone staged copy reads into lines
// apart, on a third thread, when the plan says so. A few pages wait between the steps. The
// first copy is `own` (else one opened from `origin` first); every other opens its own from
// `origin`. A page that cannot be read is left out, an image-coded page comes back empty, and
// no page is begun after `deadline`.
std::map<int, std::optional<PDFPageContent>> readEachPage(const std::vector<int>& indices,
                                                          const Origin& origin, ReadingPlan plan,
                                                          ReadingBudget& budget, Deadline deadline,
                                                          const PDFDocument* own);

} // namespace lumera::PDFImporter
