#include "Import/PDF/PDFPageObjects.h"

#include "Import/PDF/PDFContentScanner.h"

#include <QFile>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <set>
#include <string>
#include <vector>

namespace lumera {

struct PDFPageObjects::Held {
    QPDF qpdf;
    std::vector<QPDFPageObjectHelper> pages; // qpdf reads objects lazily
    std::shared_ptr<QPDF> scratch;           // shared by the scans, made once
};

PDFPageObjects::PDFPageObjects() : held_(std::make_unique<Held>()) {}

PDFPageObjects::~PDFPageObjects() {
    if (held_) held_->pages.clear();
}

std::unique_ptr<PDFPageObjects> PDFPageObjects::open(const QString* path, const QByteArray& bytes) {
    std::unique_ptr<PDFPageObjects> objects(new PDFPageObjects);
    try {
        QPDF& qpdf = objects->held_->qpdf;
        qpdf.setSuppressWarnings(true);
        if (path)
            qpdf.processFile(QFile::encodeName(*path).constData());
        else
            qpdf.processMemoryFile("document.pdf", bytes.constData(), std::size_t(bytes.size()));
        objects->held_->pages = QPDFPageDocumentHelper(qpdf).getAllPages();
    } catch (const std::exception&) {
        return nullptr;
    }
    return objects;
}

std::size_t PDFPageObjects::pageCount() const {
    return held_->pages.size();
}

int PDFPageObjects::rotation(int index) const {
    if (index < 0 || std::size_t(index) >= held_->pages.size()) return 0;
    try {
        QPDFObjectHandle rotate = held_->pages[std::size_t(index)].getAttribute("/Rotate", false);
        if (rotate.isInteger()) return int(rotate.getIntValue() % 360);
    } catch (const std::exception&) {
    }
    return 0;
}

bool PDFPageObjects::hasImageCodedContent(int index) const {
    static const std::set<std::string> imageFilters{"/JBIG2Decode", "/DCTDecode", "/DCT",
                                                    "/JPXDecode",   "/CCITTFaxDecode", "/CCF"};
    if (index < 0 || std::size_t(index) >= held_->pages.size()) return false;
    try {
        QPDFObjectHandle page = held_->pages[std::size_t(index)].getObjectHandle();
        QPDFObjectHandle contents = page.getKey("/Contents");
        std::vector<QPDFObjectHandle> streams;
        if (contents.isStream()) streams.push_back(contents);
        if (contents.isArray())
            for (QPDFObjectHandle element : contents.aitems())
                if (element.isStream()) streams.push_back(element);
        for (QPDFObjectHandle& stream : streams) {
            QPDFObjectHandle filter = stream.getDict().getKey("/Filter");
            if (filter.isName() && imageFilters.count(filter.getName())) return true;
            if (filter.isArray())
                for (QPDFObjectHandle name : filter.aitems())
                    if (name.isName() && imageFilters.count(name.getName())) return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

std::optional<PDFPageObjects::Scan> PDFPageObjects::scan(int index) const {
    if (index < 0 || std::size_t(index) >= held_->pages.size()) return std::nullopt;
    if (!held_->scratch) {
        held_->scratch = std::make_shared<QPDF>();
        held_->scratch->setSuppressWarnings(true);
        held_->scratch->emptyPDF();
    }
    PDFContentScanner scanner(held_->scratch);
    try {
        scanner.scan(held_->pages[std::size_t(index)]);
    } catch (const std::exception&) {
    }
    Scan found;
    found.exhausted = scanner.exhausted();
    found.operators = scanner.operatorsRun();
    found.contentBytes = scanner.contentBytes();
    found.content = std::move(static_cast<PDFContentScan&>(scanner));
    return found;
}

} // namespace lumera
