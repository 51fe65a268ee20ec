#include "Import/PDF/PDFPageObjects.h"

#include "Import/PDF/PDFContentScanner.h"

#include <QFile>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumera {

struct PDFPageObjects::Held {
    QPDF qpdf;
    std::vector<QPDFObjGen> ids;                     // every page's object, in page order
    std::vector<std::optional<QPDFPageObjectHelper>> pages; // made on first use
    bool walked = false;                             // `pages` came from this copy's own walk
    PDFContentScanner::FontCache fonts;              // shared by the scans of this copy

    void walk() {
        std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(qpdf).getAllPages();
        pages.assign(all.size(), std::nullopt);
        ids.clear();
        for (std::size_t i = 0; i < all.size(); ++i) {
            ids.push_back(all[i].getObjectHandle().getObjGen());
            pages[i].emplace(all[i]);
        }
        walked = true;
    }
};

PDFPageObjects::PDFPageObjects() : held_(std::make_unique<Held>()) {}

PDFPageObjects::~PDFPageObjects() {
    if (held_) held_->pages.clear();
}

std::unique_ptr<PDFPageObjects> PDFPageObjects::open(const QString* path, const QByteArray& bytes,
                                                     const PDFPageObjects* like) {
    std::unique_ptr<PDFPageObjects> objects(new PDFPageObjects);
    try {
        Held& held = *objects->held_;
        held.qpdf.setSuppressWarnings(true);
        if (path)
            held.qpdf.processFile(QFile::encodeName(*path).constData());
        else
            held.qpdf.processMemoryFile("document.pdf", bytes.constData(), std::size_t(bytes.size()));
        if (like) {
            held.ids = like->held_->ids;
            held.pages.resize(held.ids.size());
        } else {
            held.walk();
        }
    } catch (const std::exception&) {
        return nullptr;
    }
    return objects;
}

QPDFPageObjectHelper* PDFPageObjects::page(int index) const {
    Held& held = *held_;
    if (index < 0 || std::size_t(index) >= held.pages.size()) return nullptr;
    std::optional<QPDFPageObjectHelper>& found = held.pages[std::size_t(index)];
    if (found) return &*found;
    try {
        QPDFObjectHandle object = held.qpdf.getObject(held.ids[std::size_t(index)]);
        if (object.isDictionary()) {
            found.emplace(object);
            return &*found;
        }
        if (held.walked) return nullptr;
        held.walk();
        if (std::size_t(index) < held.pages.size() && held.pages[std::size_t(index)])
            return &*held.pages[std::size_t(index)];
    } catch (const std::exception&) {
    }
    return nullptr;
}

std::size_t PDFPageObjects::pageCount() const {
    return held_->pages.size();
}

int PDFPageObjects::rotation(int index) const {
    QPDFPageObjectHelper* page = this->page(index);
    if (!page) return 0;
    try {
        QPDFObjectHandle rotate = page->getAttribute("/Rotate", false);
        if (rotate.isInteger()) return int(rotate.getIntValue() % 360);
    } catch (const std::exception&) {
    }
    return 0;
}

bool PDFPageObjects::hasImageCodedContent(int index) const {
    static const std::set<std::string> imageFilters{"/JBIG2Decode", "/DCTDecode", "/DCT",
                                                    "/JPXDecode",   "/CCITTFaxDecode", "/CCF"};
    QPDFPageObjectHelper* helper = page(index);
    if (!helper) return false;
    try {
        QPDFObjectHandle page = helper->getObjectHandle();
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
    QPDFPageObjectHelper* page = this->page(index);
    if (!page) return std::nullopt;
    PDFContentScanner scanner(&held_->fonts);
    try {
        scanner.scan(*page);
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
