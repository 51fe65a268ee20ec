#include "Import/PDF/PDFPageObjects.h"

#include "Import/PDF/PDFContentScanner.h"

#include <QFile>
#include <qpdf/QPDF.hh>

#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumera {

// The page tree walked only as far as pages are asked for, so that the first pages are read
// while the rest of a long tree is still unwalked. The copies of one document share it: a
// page is named by its object, which every copy of the file resolves alike, and whichever copy
// needs a page not yet found walks on with its own objects. The walk keeps its path on a list
// of its own, so a tree nested however deep costs no stack, and it takes pages as the text
// layer does, so that both libraries number them alike: a kid that is no indirect object ends
// the walk, a node met again inside itself is passed over, and a dictionary of type /Page or
// without /Kids is a page.
class PDFPageObjects::PageTree {
public:
    // What one copy holds of the walk: the innermost node's kids, kept from step to step while
    // that node stays innermost. Only the copy's own thread touches its objects.
    struct Cursor {
        QPDFObjGen of;
        QPDFObjectHandle kids;
    };

    // The object of page `index`, walking on with the copy's `qpdf` when it is not found yet;
    // none past the last page.
    std::optional<QPDFObjGen> page(QPDF& qpdf, Cursor& cursor, std::size_t index) {
        std::lock_guard guard(lock_);
        if (!started_) start(qpdf);
        while (pages_.size() <= index && !path_.empty())
            step(qpdf, cursor);
        if (index < pages_.size()) return pages_[index];
        return std::nullopt;
    }

private:
    struct Node {
        QPDFObjGen id;
        int next = 0; // the kid to look at next
    };

    void start(QPDF& qpdf) {
        started_ = true;
        QPDFObjectHandle root = qpdf.getRoot().getKey("/Pages");
        if (!root.isIndirect() || !root.isDictionary()) return;
        // A root that is a page itself is the document's only page.
        if (root.isDictionaryOfType("/Page")) {
            pages_.push_back(root.getObjGen());
            return;
        }
        enter(root.getObjGen());
    }
    void enter(QPDFObjGen id) {
        path_.push_back({id});
        within_.insert(id);
    }
    void leave() {
        within_.erase(path_.back().id);
        path_.pop_back();
    }
    // Looks at one kid of the innermost node, or leaves the node when it has none left.
    void step(QPDF& qpdf, Cursor& cursor) {
        Node& node = path_.back();
        if (!cursor.kids.isInitialized() || cursor.of != node.id) {
            cursor.kids = qpdf.getObject(node.id).getKey("/Kids");
            cursor.of = node.id;
        }
        if (!cursor.kids.isArray()) return end();
        if (node.next >= cursor.kids.getArrayNItems()) return leave();
        QPDFObjectHandle kid = cursor.kids.getArrayItem(node.next++);
        if (!kid.isIndirect()) return end();
        const QPDFObjGen id = kid.getObjGen();
        if (within_.count(id) || !kid.isDictionary()) return;
        if (kid.isDictionaryOfType("/Page") || !kid.hasKey("/Kids"))
            pages_.push_back(id);
        else
            enter(id);
    }
    void end() {
        path_.clear();
        within_.clear();
    }

    std::mutex lock_;
    bool started_ = false;
    std::vector<QPDFObjGen> pages_;
    std::vector<Node> path_;
    std::set<QPDFObjGen> within_; // the nodes on the path
};

struct PDFPageObjects::Held {
    QPDF qpdf;
    std::shared_ptr<PageTree> tree;
    PageTree::Cursor cursor;
    // Made on first use; a deque, so that growing it moves no page a caller holds.
    std::deque<std::optional<QPDFPageObjectHelper>> pages;
    PDFContentScanner::FontCache fonts;                     // shared by the scans of this copy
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
        held.tree = like ? like->held_->tree : std::make_shared<PageTree>();
    } catch (const std::exception&) {
        return nullptr;
    }
    return objects;
}

QPDFPageObjectHelper* PDFPageObjects::page(int index) const {
    Held& held = *held_;
    if (index < 0) return nullptr;
    if (std::size_t(index) < held.pages.size() && held.pages[std::size_t(index)])
        return &*held.pages[std::size_t(index)];
    try {
        const std::optional<QPDFObjGen> id = held.tree->page(held.qpdf, held.cursor, std::size_t(index));
        if (!id) return nullptr;
        QPDFObjectHandle object = held.qpdf.getObject(*id);
        if (!object.isDictionary()) return nullptr;
        if (held.pages.size() <= std::size_t(index)) held.pages.resize(std::size_t(index) + 1);
        return &held.pages[std::size_t(index)].emplace(object);
    } catch (const std::exception&) {
    }
    return nullptr;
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
