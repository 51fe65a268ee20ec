// A whole PDF as an import reads it: opened, each page's drawing walked for its cost and its
// text read, the document laid out into blocks. Whatever the bytes, the reading must end
// within its budgets and give blocks or nothing.
#include "Import/PDF/PDFDocument.h"
#include "Import/PDF/PDFImporter.h"

#include <cstdint>
#include <cstdlib>

using namespace lumera;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto opened = PDFDocument::open(PDFImporter::Origin(bytes));
    auto* document = std::get_if<std::unique_ptr<PDFDocument>>(&opened);
    if (!document) return 0;
    if ((*document)->pageCount() > PDFImporter::mostPages) std::abort();
    const std::vector<Block> blocks = PDFImporter::blocks(**document, bytes, false);
    const std::optional<QString> title = PDFImporter::title(**document);
    if (title && title->trimmed() != *title) std::abort();
    return 0;
}
