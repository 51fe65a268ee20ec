#pragma once

#include "Import/PDF/PDFContentScan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QPDFPageObjectHelper;

namespace lumera {

// The object layer of an opened PDF (qpdf): page dictionaries and their content streams.
// Its headers stay in its own source file, the only one besides the scanner's that sees them.
class PDFPageObjects {
public:
    // One page's drawing walked for what it shows and what drawing it costs.
    struct Scan {
        PDFContentScan content;
        bool exhausted = false; // a page's budget ran out: drawing it costs more than a page may
        long operators = 0;
        std::size_t contentBytes = 0;
    };

    // The pages of the file at `path`, or of `bytes` when there is no path (they must outlive
    // the result); none when the object layer cannot read the file. The page tree is walked
    // only as far as pages are asked for. Given `like`, another copy of the same file, the
    // copies share one walk: each copy then reads only the pages it is asked for. Copies may
    // be used on threads of their own.
    static std::unique_ptr<PDFPageObjects> open(const QString* path, const QByteArray& bytes,
                                                const PDFPageObjects* like = nullptr);
    // A copy of `bytes` with its page tree walked to the end, for the copies of a file that only
    // appends to those bytes (and leaves their page tree as it is) to open `like`: made beside
    // other work, it takes the walk out of their way. It keeps only the walk and reads no page
    // itself. None when the object layer cannot read them.
    static std::unique_ptr<PDFPageObjects> walked(const QByteArray& bytes);
    // Of a copy made by `walked`, the highest object number its bytes hold or name; none for
    // another copy.
    std::optional<std::size_t> objectCount() const;
    ~PDFPageObjects();
    PDFPageObjects(const PDFPageObjects&) = delete;
    PDFPageObjects& operator=(const PDFPageObjects&) = delete;

    // The page's /Rotate, inherited, in degrees; 0 when it has none.
    int rotation(int index) const;
    // Whether a content stream of the page is coded with an image filter.
    bool hasImageCodedContent(int index) const;
    // None when there is no such page.
    std::optional<Scan> scan(int index) const;

    // What, appended to `file` (the bytes this copy was read from), makes the file list its
    // pages in `order`, which holds every page index once: an update whose page tree hangs each
    // run of pages met under one node below a node of its own carrying what they inherit there,
    // and whose catalog is the file's own but for its pages and its page layout, set to
    // `layout` (a name), so that a reader of the longer file can tell it read the update. None
    // for an encrypted file, one of a single page, or one whose last cross-reference section
    // cannot be found.
    std::optional<QByteArray> reorderedUpdate(const std::vector<int>& order, QByteArrayView file,
                                              const QByteArray& layout) const;

private:
    PDFPageObjects();
    // The page helper at `index`; none past the last page.
    QPDFPageObjectHelper* page(int index) const;
    class PageTree;
    struct Held;
    std::unique_ptr<Held> held_;
};

} // namespace lumera
