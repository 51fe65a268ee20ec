#pragma once

#include "Import/PDF/OCRImporter.h"
#include "Import/PDF/PDFLayout.h"
#include "Import/PDF/PDFPageContent.h"
#include "Import/PDF/PDFPageObjects.h"
#include "Import/PDF/PageSpace.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>
#include <variant>
#include <optional>

typedef struct _PopplerDocument PopplerDocument;
typedef struct _PopplerPage PopplerPage;

namespace lumera {

// What reading one document's pages may cost in all, shared by the workers that read them:
// content bytes decoded and operators run, forms counted each time they are drawn. Once it
// is spent, the pages not yet read are not read.
class ReadingBudget {
public:
    static constexpr long long mostContentBytes = 512LL << 20;
    static constexpr long long mostOperators = 20'000'000;

    bool spent() const { return bytes_ > mostContentBytes || operators_ > mostOperators; }
    void spend(std::size_t bytes, long operators) {
        bytes_ += static_cast<long long>(bytes);
        operators_ += operators;
    }

private:
    std::atomic<long long> bytes_{0};
    std::atomic<long long> operators_{0};
};

// One opened PDF: poppler for the text layer, the outline and drawing, qpdf for page
// dictionaries and content streams. Neither library's objects may be shared between
// threads, so each worker opens its own copy from the same file or bytes.
class PDFDocument {
public:
    using Failure = PDFImporter::OpenFailure;
    using Origin = PDFImporter::Origin;

    // Opens the document, or says why it could not: one that asks for a password is locked,
    // one of more pages than a document may have is too large, and one whose pages cannot be
    // walked for their cost is unreadable.
    // Given `walked`, the object layer of bytes that `origin` holds or appends to, the document
    // shares its walk of the page tree.
    static std::variant<std::unique_ptr<PDFDocument>, Failure> open(const Origin& origin,
                                                                    const PDFPageObjects* walked = nullptr);
    // Another copy of `like`'s document, opened from the same origin for another thread; it
    // shares `like`'s walk of the page tree rather than walking it again. Given an order, its
    // text layer numbers the pages as the order lists them (still answering to the file's own
    // numbers): it keeps every page it passes on its way to a page, so a copy that reads pages
    // far into a long document keeps only those it passed in its own order. A file that cannot
    // take the order opens as it is.
    class PageOrder;
    static std::variant<std::unique_ptr<PDFDocument>, Failure>
    open(const Origin& origin, const PDFDocument& like, std::shared_ptr<const PageOrder> order = nullptr);
    // An order for each of `orders` (each lists every page index once), for copies of this
    // document from `origin`; made on the thread that owns this copy. None for all of them when
    // the file cannot take one.
    std::vector<std::shared_ptr<const PageOrder>> pageOrders(const Origin& origin,
                                                             const std::vector<std::vector<int>>& orders) const;
    ~PDFDocument();
    PDFDocument(const PDFDocument&) = delete;
    PDFDocument& operator=(const PDFDocument&) = delete;

    int pageCount() const;
    // Whether its text layer numbers the pages in an order of its own (see `open`).
    bool hasPageOrder() const { return order_ != nullptr; }
    PageSpace space(int index) const;
    // The page's lines and tables in reading order, its images and letters. Its drawing is
    // walked for its cost first, and the text layer is asked for only when the page and the
    // document's budget allow it; otherwise, or when its content is coded as an image, the
    // page comes back empty and refused.
    PDFPageContent read(int index, ReadingBudget& budget) const;

    // The same reading in three steps, so that three threads can each take one while a
    // document's pages go through them in turn: the two libraries share no state, and the
    // last step touches neither.
    // 1. The object layer alone: the page's drawing walked for its cost.
    struct Weighed {
        int index = 0;
        int rotation = 0;
        bool imageCoded = false; // its content is coded as an image: never read as text
        bool refused = false;    // past its own or the document's budget: its text is never asked for
        long operators = 0;
        std::optional<PDFContentScan> content;
    };
    Weighed weigh(int index, ReadingBudget& budget) const;
    // 2. The text layer alone, as it gives the page's text, unread.
    struct PageText;
    struct PageTextFree {
        void operator()(PageText* text) const;
    };
    struct Taken {
        Weighed weighed;
        PageSpace space;
        std::unique_ptr<PageText, PageTextFree> text; // none for a refused page or one poppler lacks
    };
    Taken take(Weighed weighed) const;
    // 3. Neither library: the text read into lines and tables.
    static PDFPageContent read(Taken taken);
    // The page's text layer, one line per line of the page; none when it has none.
    std::optional<QString> text(int index) const;
    // The page's text as lines, each with the largest font size on it and trimmed of spaces
    // and tabs; empty lines kept.
    std::vector<PDFImporter::Line> lines(int index) const;

    // The title of the document's information, trimmed, else that of its XMP metadata; none
    // when blank.
    std::optional<QString> title() const;
    // The title an XMP metadata packet gives (its first dc:title entry), empty when none.
    static QString xmpTitle(const QByteArray& xmp);
    std::vector<PDFOutlineEntry> outline() const;

    // Whether a content stream of the page is coded with an image filter.
    bool hasImageCodedContent(int index) const;

    // The page drawn upright on white into a grey bitmap of `pixels`; none when it cannot be.
    std::optional<OCRImporter::Image> draw(int index, const QSize& pixels) const;

private:
    friend class PDFTextCopy;
    PDFDocument() = default;
    // Without `objectLayer` only poppler's copy is opened: see PDFTextCopy.
    static std::variant<std::unique_ptr<PDFDocument>, Failure>
    opened(const Origin& origin, const PDFPageObjects* like, std::shared_ptr<const PageOrder> order,
           bool objectLayer = true);
    // Poppler's page of the file's page `index`.
    PopplerPage* popplerPage(int index) const;
    std::unique_ptr<PDFPageObjects> objects_;
    QByteArray bytes_; // poppler reads bytes in place
    PopplerDocument* poppler_ = nullptr;
    std::shared_ptr<const PageOrder> order_; // none: poppler numbers the pages as the file does
};

// A copy of a document's text layer alone, for a thread that takes the text of pages weighed on
// the document itself: it opens no object layer, so it neither parses the file's
// cross-references again nor holds the objects of the pages it reads a second time.
class PDFTextCopy {
public:
    // From the document's origin; numbered in `order` (see PDFDocument::open) when the file takes
    // it. None when poppler cannot open it.
    static std::unique_ptr<PDFTextCopy> open(const PDFDocument::Origin& origin,
                                             std::shared_ptr<const PDFDocument::PageOrder> order);
    PDFDocument::Taken take(PDFDocument::Weighed weighed) const {
        return text_->take(std::move(weighed));
    }

private:
    explicit PDFTextCopy(std::unique_ptr<PDFDocument> text) : text_(std::move(text)) {}
    std::unique_ptr<PDFDocument> text_; // its object layer never opened
};

} // namespace lumera
