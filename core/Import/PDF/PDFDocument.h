#pragma once

#include "Import/PDF/PDFPageContent.h"
#include "Import/PDF/PageSpace.h"

#include <QString>

#include <memory>
#include <variant>
#include <optional>

class QPDF;
typedef struct _PopplerDocument PopplerDocument;

namespace lumera {

// One opened PDF: poppler for the text layer, qpdf for page dictionaries and content
// streams. Neither library's objects may be shared between threads, so each worker opens its
// own copy of the file.
class PDFDocument {
public:
    enum class Failure { unreadable, locked };

    // Opens the file, or says why it could not: a file that asks for a password is locked.
    static std::variant<std::unique_ptr<PDFDocument>, Failure> open(const QString& path);
    ~PDFDocument();
    PDFDocument(const PDFDocument&) = delete;
    PDFDocument& operator=(const PDFDocument&) = delete;

    int pageCount() const;
    PageSpace space(int index) const;
    // The page's lines and tables in reading order, its images and letters.
    PDFPageContent read(int index) const;

private:
    PDFDocument() = default;
    std::unique_ptr<QPDF> qpdf_;
    PopplerDocument* poppler_ = nullptr;
};

} // namespace lumera
