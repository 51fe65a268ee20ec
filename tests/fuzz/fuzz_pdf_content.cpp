// Page content streams come from any PDF a reader opens: scanning one must end, within its
// budgets, whatever the bytes, with the text matrix stack and form depth back in order.
#include "Import/PDF/PDFContentScanner.h"

#include <cstdint>
#include <cstdlib>
#include <qpdf/QPDF.hh>
#include <string>

using namespace lumera;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.emptyPDF();
    const std::string content(reinterpret_cast<const char*>(data), size);
    QPDFObjectHandle resources = QPDFObjectHandle::parse(
        "<< /Font << /F1 << /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /Widths [250 300] >>"
        " /F2 << /Subtype /Type0 /BaseFont /ABCDEF+Mincho /DescendantFonts [<< /DW 1000"
        " /W [1 [500 600] 10 2000 700] >>] >> >> /XObject << >> >>");
    // The input is also a form that draws itself, so nesting and recursion get exercised.
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf, content);
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    resources.getKey("/XObject").replaceKey("/X", form);
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, std::string());
    image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    resources.getKey("/XObject").replaceKey("/I", image);

    PDFContentScanner scanner;
    scanner.scan(QPDFObjectHandle::newStream(&pdf, content), resources);
    if (scanner.depth != 0) std::abort();
    if (scanner.shows.size() > PDFContentScanner::maxShows) std::abort();
    for (const PDFContentScanner::Show& show : scanner.shows)
        if (show.font < 0 || std::size_t(show.font) >= scanner.fonts.size() || show.count < 1)
            std::abort();
    return 0;
}
