#pragma once

#include "Import/PDF/OCRImporter.h"
#include "Import/PDF/PDFLayout.h"
#include "Import/PDF/PDFPageContent.h"
#include "Import/PDF/PageSpace.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <memory>
#include <variant>
#include <optional>

class QPDF;
typedef struct _PopplerDocument PopplerDocument;

namespace lumera {

// One opened PDF: poppler for the text layer, the outline and drawing, qpdf for page
// dictionaries and content streams. Neither library's objects may be shared between
// threads, so each worker opens its own copy from the same file or bytes.
class PDFDocument {
public:
    using Failure = PDFImporter::OpenFailure;
    using Origin = PDFImporter::Origin;

    // Opens the document, or says why it could not: one that asks for a password is locked.
    static std::variant<std::unique_ptr<PDFDocument>, Failure> open(const Origin& origin);
    ~PDFDocument();
    PDFDocument(const PDFDocument&) = delete;
    PDFDocument& operator=(const PDFDocument&) = delete;

    int pageCount() const;
    PageSpace space(int index) const;
    // The page's lines and tables in reading order, its images and letters.
    PDFPageContent read(int index) const;
    // The page's text layer, one line per line of the page; none when it has none.
    std::optional<QString> text(int index) const;
    // The page's text as lines, each with the largest font size on it and trimmed of spaces
    // and tabs; empty lines kept.
    std::vector<PDFImporter::Line> lines(int index) const;

    // The title of the document's information, trimmed; none when blank.
    std::optional<QString> title() const;
    std::vector<PDFOutlineEntry> outline() const;

    // Whether a content stream of the page is coded with an image filter.
    bool hasImageCodedContent(int index) const;
    // The number of the page's annotations.
    long annotationCount(int index) const;

    // The page drawn upright on white into a grey bitmap of `pixels`; none when it cannot be.
    std::optional<OCRImporter::Image> draw(int index, const QSize& pixels) const;

private:
    PDFDocument() = default;
    std::unique_ptr<QPDF> qpdf_;
    mutable std::vector<QPDFPageObjectHelper> qpdfPages_; // qpdf reads objects lazily
    QByteArray bytes_; // poppler reads bytes in place
    PopplerDocument* poppler_ = nullptr;
};

} // namespace lumera
