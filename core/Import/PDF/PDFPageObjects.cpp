#include "Import/PDF/PDFPageObjects.h"

#include "Import/PDF/PDFContentScanner.h"
#include "Platform/FileName.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <map>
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

    // Where the walk met a node: a node met twice (the same object under two parents) inherits
    // from each parent in turn, so each meeting is one of these.
    struct Visit {
        QPDFObjGen node;
        int parent = -1; // the visit it was met under; -1 for the root
    };
    // Every page with the visit it was met under (-1 for a root that is a page itself), and
    // every visit, the walk taken to its end.
    struct Whole {
        std::vector<QPDFObjGen> pages;
        std::vector<int> parents;
        std::vector<Visit> visits;
    };
    // The highest object number of the bytes walked first: those of a copy that appends an
    // update to them take it with their own /Size.
    std::optional<std::size_t> objectCount;

    Whole whole(QPDF& qpdf, Cursor& cursor) {
        std::lock_guard guard(lock_);
        if (!started_) start(qpdf);
        while (!path_.empty())
            step(qpdf, cursor);
        return {pages_, parents_, visits_};
    }

private:
    struct Node {
        QPDFObjGen id;
        int visit = 0;
        int next = 0; // the kid to look at next
    };

    void start(QPDF& qpdf) {
        started_ = true;
        QPDFObjectHandle root = qpdf.getRoot().getKey("/Pages");
        if (!root.isIndirect() || !root.isDictionary()) return;
        // A root that is a page itself is the document's only page.
        if (root.isDictionaryOfType("/Page")) {
            pages_.push_back(root.getObjGen());
            parents_.push_back(-1);
            return;
        }
        enter(root.getObjGen());
    }
    void enter(QPDFObjGen id) {
        visits_.push_back({id, path_.empty() ? -1 : path_.back().visit});
        path_.push_back({id, int(visits_.size()) - 1});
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
        if (kid.isDictionaryOfType("/Page") || !kid.hasKey("/Kids")) {
            pages_.push_back(id);
            parents_.push_back(node.visit);
        } else
            enter(id);
    }
    void end() {
        path_.clear();
        within_.clear();
    }

    std::mutex lock_;
    bool started_ = false;
    std::vector<QPDFObjGen> pages_;
    std::vector<int> parents_; // the visit each page was met under
    std::vector<Visit> visits_;
    std::vector<Node> path_;
    std::set<QPDFObjGen> within_; // the nodes on the path
};

// qpdf keeps every object it has resolved until it is closed: a copy reading its share of a
// long book kept each of its pages' dictionaries, resources and streams, megabytes over the
// copies. A copy that read its bytes without a warning opens them afresh every so many
// pages, keeping only what it knows by object number (the walk, the fonts' measures).
constexpr std::size_t pagesBetweenFreshStarts = 16;
// Opening reads the whole cross-reference again, a cost that grows with the file: a copy
// opens afresh only once it has read for some times as long as its last opening took, or a
// file of 100,000 pages would be opened 6,000 times at a third of a second each.
constexpr int readingPerOpening = 8;

struct PDFPageObjects::Held {
    std::optional<QString> path; // none: read from `bytes`, held here so that it can be read again
    QByteArray bytes;
    std::unique_ptr<QPDF> qpdf;
    bool startsAfresh = false; // opened without a warning: opening it again costs little
    std::size_t pagesMet = 0;  // pages resolved since it was opened
    std::chrono::steady_clock::time_point openedAt;
    std::chrono::steady_clock::duration openingTook{};
    std::shared_ptr<PageTree> tree;
    PageTree::Cursor cursor;
    // Made on first use; a deque, so that growing it moves no page a caller holds.
    std::deque<std::optional<QPDFPageObjectHelper>> pages;
    PDFContentScanner::FontCache fonts;                     // shared by the scans of this copy

    void openFile() {
        const auto start = std::chrono::steady_clock::now();
        auto opened = std::make_unique<QPDF>();
        opened->setSuppressWarnings(true);
        if (path)
            opened->processFile(FileName::encoded(*path).constData());
        else
            opened->processMemoryFile("document.pdf", bytes.constData(), std::size_t(bytes.size()));
        // Its objects go before the file that made them.
        pages.clear();
        cursor = {};
        qpdf = std::move(opened);
        pagesMet = 0;
        openedAt = std::chrono::steady_clock::now();
        openingTook = openedAt - start;
    }

    bool opensAfresh() const {
        return startsAfresh && pagesMet >= pagesBetweenFreshStarts &&
               std::chrono::steady_clock::now() - openedAt >= readingPerOpening * openingTook;
    }
};

PDFPageObjects::PDFPageObjects() : held_(std::make_unique<Held>()) {}

PDFPageObjects::~PDFPageObjects() {
    if (held_) {
        held_->pages.clear();
        held_->cursor = {};
    }
}

std::unique_ptr<PDFPageObjects> PDFPageObjects::open(const QString* path, const QByteArray& bytes,
                                                     const PDFPageObjects* like) {
    std::unique_ptr<PDFPageObjects> objects(new PDFPageObjects);
    try {
        Held& held = *objects->held_;
        if (path) held.path = *path;
        else held.bytes = bytes;
        held.openFile();
        held.startsAfresh = !path && !held.qpdf->anyWarnings();
        held.tree = like ? like->held_->tree : std::make_shared<PageTree>();
    } catch (const std::exception&) {
        return nullptr;
    }
    return objects;
}

std::unique_ptr<PDFPageObjects> PDFPageObjects::walked(const QByteArray& bytes) {
    std::unique_ptr<PDFPageObjects> objects = open(nullptr, bytes);
    if (!objects) return nullptr;
    try {
        Held& held = *objects->held_;
        held.tree->whole(*held.qpdf, held.cursor);
        held.tree->objectCount = held.qpdf->getObjectCount();
        // Only the walk is wanted of it: its objects are let go on the thread that walked.
        held.cursor = {};
        held.qpdf.reset();
        held.bytes = QByteArray();
    } catch (const std::exception&) {
        return nullptr;
    }
    return objects;
}

std::optional<std::size_t> PDFPageObjects::objectCount() const {
    return held_->qpdf ? std::nullopt : held_->tree->objectCount;
}

QPDFPageObjectHelper* PDFPageObjects::page(int index) const {
    Held& held = *held_;
    if (index < 0 || !held.qpdf) return nullptr;
    if (std::size_t(index) < held.pages.size() && held.pages[std::size_t(index)])
        return &*held.pages[std::size_t(index)];
    try {
        if (held.opensAfresh()) held.openFile();
        ++held.pagesMet;
        const std::optional<QPDFObjGen> id = held.tree->page(*held.qpdf, held.cursor, std::size_t(index));
        if (!id) return nullptr;
        QPDFObjectHandle object = held.qpdf->getObject(*id);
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

namespace {

// A box the text layer takes: four numbers, not all of them naught.
bool isBox(QPDFObjectHandle box) {
    if (!box.isArray() || box.getArrayNItems() != 4) return false;
    bool some = false;
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle side = box.getArrayItem(i);
        if (!side.isNumber()) return false;
        some = some || side.getNumericValue() != 0;
    }
    return some;
}

// What a page inherits from the nodes above it, as the text layer takes it: each key from the
// nearest node whose value it accepts.
struct Inherited {
    const char* key;
    bool (*accepts)(QPDFObjectHandle);
};
const Inherited inheritedKeys[] = {
    {"/MediaBox", isBox},
    {"/CropBox", isBox},
    {"/Rotate", [](QPDFObjectHandle value) { return value.isInteger(); }},
    {"/Resources", [](QPDFObjectHandle value) { return value.isDictionary(); }},
};

// Where the file's newest cross-reference section begins, from the "startxref" in its last
// kilobyte, as readers look for it.
std::optional<long long> lastCrossReference(QByteArrayView file) {
    const QByteArrayView tail = file.last(std::min<qsizetype>(file.size(), 1024));
    const qsizetype at = tail.lastIndexOf(QByteArrayView("startxref"));
    if (at < 0) return std::nullopt;
    qsizetype i = at + 9;
    while (i < tail.size() && std::isspace(static_cast<unsigned char>(tail[i]))) ++i;
    qsizetype end = i;
    while (end < tail.size() && std::isdigit(static_cast<unsigned char>(tail[end]))) ++end;
    bool ok = false;
    const long long offset = tail.sliced(i, end - i).toLongLong(&ok);
    if (!ok || offset <= 0 || offset >= file.size()) return std::nullopt;
    return offset;
}

QByteArray reference(int number) { return QByteArray::number(number) + " 0 R"; }
QByteArray reference(QPDFObjGen object) {
    return QByteArray::number(object.getObj()) + ' ' + QByteArray::number(object.getGen()) + " R";
}

} // namespace

std::optional<QByteArray> PDFPageObjects::reorderedUpdate(const std::vector<int>& order,
                                                          QByteArrayView file,
                                                          const QByteArray& layout) const {
    try {
        Held& held = *held_;
        QPDF& qpdf = *held.qpdf;
        if (qpdf.isEncrypted()) return std::nullopt;
        const std::optional<long long> previous = lastCrossReference(file);
        if (!previous) return std::nullopt;
        const PageTree::Whole tree = held.tree->whole(qpdf, held.cursor);
        if (tree.pages.size() < 2 || order.size() != tree.pages.size()) return std::nullopt;
        std::vector<char> listed(order.size(), 0);
        for (int index : order) {
            if (index < 0 || std::size_t(index) >= order.size() || listed[std::size_t(index)])
                return std::nullopt;
            listed[std::size_t(index)] = 1;
        }

        // What the pages met under one visit inherit there, written once for each visit.
        std::map<int, QByteArray> inheritedAt;
        const auto inherited = [&](int visit) -> const QByteArray& {
            auto [found, made] = inheritedAt.try_emplace(visit);
            if (!made) return found->second;
            for (const Inherited& each : inheritedKeys)
                for (int at = visit; at >= 0; at = tree.visits[std::size_t(at)].parent) {
                    QPDFObjectHandle value = qpdf.getObject(tree.visits[std::size_t(at)].node).getKey(each.key);
                    if (!each.accepts(value)) continue;
                    found->second += QByteArray(" ") + each.key + ' ' + QByteArray::fromStdString(value.unparse());
                    break;
                }
            return found->second;
        };

        QPDFObjectHandle size = qpdf.getTrailer().getKey("/Size");
        // Counting parses every object; the count of bytes this file only appends to, with this
        // file's /Size past every object the update adds, tells the same.
        const std::size_t objects = held.tree->objectCount ? *held.tree->objectCount : qpdf.getObjectCount();
        const int first = int(std::max<long long>(size.isInteger() ? size.getIntValue() : 0,
                                                  static_cast<long long>(objects) + 1));
        const int root = first;
        std::vector<QByteArray> bodies{QByteArray()}; // the root's, written once the nodes are
        QByteArray rootKids;
        for (std::size_t run = 0; run < order.size();) {
            const int parent = tree.parents[std::size_t(order[run])];
            if (parent < 0) return std::nullopt;
            std::size_t end = run;
            QByteArray kids;
            while (end < order.size() && tree.parents[std::size_t(order[end])] == parent)
                kids += reference(tree.pages[std::size_t(order[end++])]) + ' ';
            const int node = first + int(bodies.size());
            rootKids += reference(node) + ' ';
            bodies.push_back("<< /Type /Pages /Parent " + reference(root) + " /Kids [" + kids +
                             "] /Count " + QByteArray::number(qulonglong(end - run)) + inherited(parent) +
                             " >>");
            run = end;
        }
        bodies.front() = "<< /Type /Pages /Kids [" + rootKids + "] /Count " +
                         QByteArray::number(qulonglong(order.size())) + " >>";
        QByteArray catalog = "<< /Type /Catalog /Pages " + reference(root) + " /PageLayout " + layout;
        QPDFObjectHandle own = qpdf.getRoot();
        for (const std::string& key : own.getKeys())
            if (key != "/Type" && key != "/Pages" && key != "/PageLayout")
                catalog += ' ' + QByteArray::fromStdString(key) + ' ' +
                           QByteArray::fromStdString(own.getKey(key).unparse());
        bodies.push_back(catalog + " >>");

        QByteArray update = "\n";
        std::vector<qsizetype> offsets;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            offsets.push_back(file.size() + update.size());
            update += QByteArray::number(first + int(i)) + " 0 obj\n" + bodies[i] + "\nendobj\n";
        }
        const qsizetype section = file.size() + update.size();
        update += "xref\n" + QByteArray::number(first) + ' ' + QByteArray::number(qulonglong(bodies.size())) + '\n';
        for (qsizetype offset : offsets)
            update += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n\r\n";
        update += "trailer\n<< /Size " + QByteArray::number(first + int(bodies.size())) + " /Root " +
                  reference(first + int(bodies.size()) - 1) + " /Prev " + QByteArray::number(*previous) +
                  " >>\nstartxref\n" + QByteArray::number(section) + "\n%%EOF\n";
        return update;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace lumera
