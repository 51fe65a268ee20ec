#include "Import/PDF/PDFDocument.h"

#include "Import/PDF/PDFGutter.h"
#include "Import/PDF/PDFImporter.h"
#include "Import/PDF/PDFPageReader.h"
#include "Platform/FileName.h"
#include "Platform/OutsideFile.h"

#include <QXmlStreamReader>
// GLib names a member "signals", which Qt defines as a keyword.
#undef signals
#include <poppler.h>

#include <cairo.h>
#include <cmath>
#include <limits>
#include <vector>

namespace lumera {

namespace {

struct GFree {
    void operator()(void* p) const { g_free(p); }
};

// The UTF-16 offset of every code point of a UTF-8 text, followed by the text's length, in
// `offsets`.
void utf16Offsets(const QString& text, std::vector<qsizetype>& offsets) {
    offsets.clear();
    offsets.reserve(std::size_t(text.size()) + 1);
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text[i].isLowSurrogate() || i == 0 || !text[i - 1].isHighSurrogate())
            offsets.push_back(i);
    offsets.push_back(text.size());
}

// QRectF(from, to).normalized(), inlined and in the same steps: it runs once a character.
QRectF normalizedBox(double x1, double y1, double x2, double y2) {
    double x = x1, y = y1, w = x2 - x1, h = y2 - y1;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return QRectF(x, y, w, h);
}

// QRectF::united for two upright boxes, inlined: it runs once a character.
QRectF unitedInline(const QRectF& a, const QRectF& b) {
    if (a.isNull()) return b;
    if (b.isNull()) return a;
    const double left = std::min(a.left(), b.left()), top = std::min(a.top(), b.top());
    return QRectF(left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top);
}

struct Character {
    QRectF box;        // displayed space
    qsizetype start;   // its UTF-16 range in the page text
    qsizetype length;
};

// A line's characters, a stretch of the page's, and how high their middles stand: a
// rectangle asked for its text looks only into the lines that reach it.
struct CharacterLine {
    std::size_t first = 0, end = 0;
    double top = 0, bottom = 0;
    bool unplaced = false; // a middle's height is no number, which any rectangle holds
};

} // namespace

// What poppler gives of a page's text, held as it gave it: its text, a box per code point
// and the font attributes.
struct PDFDocument::PageText {
    std::unique_ptr<gchar, GFree> utf8;
    PopplerRectangle* rects = nullptr;
    guint count = 0;
    bool laidOut = false;
    GList* attributes = nullptr;

    explicit PageText(PopplerPage* page)
        : utf8(poppler_page_get_text(page)), laidOut(poppler_page_get_text_layout(page, &rects, &count)),
          attributes(poppler_page_get_text_attributes(page)) {}
    ~PageText() {
        g_free(rects);
        poppler_page_free_text_attributes(attributes);
    }
    PageText(const PageText&) = delete;
    PageText& operator=(const PageText&) = delete;
};

void PDFDocument::PageTextFree::operator()(PageText* text) const {
    delete text;
}

namespace {

// Poppler's buffers are let go as soon as they are read, before the page's own records are
// made: records made while a page's box list stood in the heap kept the next page's list
// from its place, and each page's list then took fresh memory.
PDFPageReader::TextLayer textLayer(PDFDocument::PageText& given, const PageSpace& space) {
    PDFPageReader::TextLayer layer;
    layer.text = given.utf8 ? QString::fromUtf8(given.utf8.get()) : QString();
    given.utf8.reset();
    // Kept by the worker from page to page, as the boxes below are.
    thread_local std::vector<qsizetype> at;
    utf16Offsets(layer.text, at);
    const QString& units = layer.text; // read only: indexing it never asks whether to copy it
    const std::size_t points = at.size() - 1;

    for (GList* item = given.attributes; item; item = item->next) {
        const auto* a = static_cast<const PopplerTextAttributes*>(item->data);
        if (a->start_index < 0 || a->end_index < a->start_index || std::size_t(a->start_index) >= points)
            continue;
        const std::size_t last = std::min<std::size_t>(std::size_t(a->end_index) + 1, points);
        layer.fonts.push_back({at[std::size_t(a->start_index)], at[last] - at[std::size_t(a->start_index)],
                               QString::fromUtf8(a->font_name ? a->font_name : ""), a->font_size});
    }

    poppler_page_free_text_attributes(given.attributes);
    given.attributes = nullptr;

    // The worker keeps one page's characters for the next page once nothing else holds them:
    // a fresh list each page made half of the import's page faults. A page of
    // very many characters gets a list of its own, so what a thread keeps stays small.
    constexpr std::size_t mostCharactersKept = 1 << 15;
    thread_local std::shared_ptr<std::vector<Character>> spare;
    if (!spare || spare.use_count() > 1) spare = std::make_shared<std::vector<Character>>();
    std::shared_ptr<std::vector<Character>> characters = spare;
    characters->clear();
    auto characterLines = std::make_shared<std::vector<CharacterLine>>();
    const PopplerRectangle* rects = given.rects;
    const guint count = given.count;
    if (given.laidOut) {
        // One box a code point: growing the list box by box cost a tenth of a page's reading.
        characters->reserve(std::min<std::size_t>(points, count));
        // Poppler gives one box per code point, line breaks included, in displayed space. Its
        // text sometimes runs two lines together, so a box that leaves the line also ends it.
        // A run is the code points from its first to before its end: a line break ends one.
        struct Run {
            std::size_t first, end;
            std::size_t size() const { return end - first; }
            std::size_t operator[](std::size_t k) const { return first + k; }
        };
        std::vector<Run> runs;
        // Kept by the worker from page to page: a page's boxes are too many for the small
        // allocations the allocator recycles.
        thread_local std::vector<QRectF> boxes;
        // Every box is written below: the list is only sized here.
        boxes.resize(std::min<std::size_t>(points, count));
        // Whether each code point is white space, asked once here rather than at each pass.
        thread_local std::vector<char> spaces;
        spaces.resize(boxes.size());
        // The glyphs of each run, its spaces left out, for the gutter.
        PDFPageReader::GutterGlyphs glyphs;
        glyphs.boxes.reserve(boxes.size());
        bool open = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const QChar unit = units[at[i]];
            if (unit == u'\n') {
                boxes[i] = QRectF();
                spaces[i] = 0;
                if (open) glyphs.endLine();
                open = false;
                continue;
            }
            boxes[i] = normalizedBox(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
            if (open && !PDFPageReader::continuesLine(boxes[runs.back().end - 1], boxes[i])) {
                glyphs.endLine();
                open = false;
            }
            if (!open) runs.push_back({i, i});
            runs.back().end = i + 1;
            open = true;
            spaces[i] = unit.isSpace();
            if (!spaces[i]) glyphs.boxes.push_back(boxes[i]);
        }
        if (open) glyphs.endLine();
        g_free(given.rects);
        given.rects = nullptr;
        layer.gutter = PDFPageReader::gutter(std::move(glyphs));

        std::vector<PDFPageReader::TextLayer::Line> lines;
        lines.reserve(runs.size());
        characters->reserve(boxes.size());
        for (const Run& run : runs) {
            std::size_t from = 0;
            auto finish = [&](std::size_t to) {
                if (to <= from) return;
                const std::size_t first = run[from], end = run[to - 1] + 1;
                // A space's box fills the gap after it, up to the next column's first
                // letter: a line is as wide as its ink.
                QRectF bounds;
                bool inked = false;
                CharacterLine held{characters->size(), characters->size() + (end - first),
                                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
                for (std::size_t i = first; i < end; ++i) {
                    const QRectF& box = boxes[i];
                    if (!spaces[i]) {
                        bounds = inked ? unitedInline(bounds, box) : box;
                        inked = true;
                    }
                    characters->push_back({box, at[i], at[i + 1] - at[i]});
                    const double middle = box.center().y();
                    if (std::isnan(middle)) held.unplaced = true;
                    held.top = std::min(held.top, middle);
                    held.bottom = std::max(held.bottom, middle);
                }
                characterLines->push_back(held);
                if (!inked) bounds = boxes[first];
                lines.push_back({{{at[first], at[end] - at[first]}}, space.pageRect(bounds)});
                from = to;
            };
            // A line is cut at the gutter only where it leaves a gap there wider than a word
            // space: a title or a table row over both columns stays whole.
            std::optional<QRectF> ink;
            for (std::size_t k = 0; layer.gutter && k < run.size(); ++k) {
                const QRectF& box = boxes[run[k]];
                if (spaces[run[k]]) continue;
                if (ink && ink->center().x() < layer.gutter->x && box.center().x() > layer.gutter->x &&
                    box.left() - ink->right() >= 0.5 * std::max(ink->height(), box.height()))
                    finish(k);
                ink = box;
            }
            finish(run.size());
        }
        layer.lines = std::move(lines);
    }

    if (characters->capacity() > mostCharactersKept) spare.reset();

    // The text inside a rectangle: the characters whose middles lie in it, a line break
    // between characters of different lines.
    layer.textIn = [characters, characterLines, space,
                    pageText = layer.text](const QRectF& pdfRect) -> std::optional<QString> {
        const QRectF shown = space.displayed(pdfRect);
        // The rectangle's heights as contains() takes them; a rectangle of no height as a
        // number looks into every line.
        const bool placed = std::isfinite(shown.top()) && std::isfinite(shown.height());
        const double top = std::min(shown.top(), shown.top() + shown.height());
        const double bottom = std::max(shown.top(), shown.top() + shown.height());
        QString text;
        std::optional<std::size_t> line;
        for (std::size_t l = 0; l < characterLines->size(); ++l) {
            const CharacterLine& held = (*characterLines)[l];
            if (placed && !held.unplaced && (held.bottom < top || held.top > bottom)) continue;
            for (std::size_t i = held.first; i < held.end; ++i) {
                const Character& c = (*characters)[i];
                if (!shown.contains(c.box.center())) continue;
                if (line && *line != l) text += u'\n';
                text += QStringView(pageText).mid(c.start, c.length);
                line = l;
            }
        }
        if (!line) return std::nullopt;
        return text;
    };
    return layer;
}

} // namespace

// The file a copy reads with its own page tree appended: the file's bytes, shared by the copies
// and read in place, then the update that lists the pages in the copy's order.
class PDFDocument::PageOrder {
public:
    std::shared_ptr<GBytes> file;
    QByteArray update;
    std::vector<int> copyIndex; // poppler's number, in the longer file, of each of the file's pages
    PopplerPageLayout layout;   // what the update's catalog says, and the file's does not
};

namespace {

struct GBytesRelease {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

// The origin's bytes, shared by the copies that read them in place. A file is read once, not
// mapped: one shortened while it is read would end the program at the first page past its new
// end. The pages a copy does not keep spare it a few kilobytes each, so a file of more than
// this for each page costs more held whole than its orders save, and takes none.
constexpr qint64 mostOrderedBytesAPage = 8 * 1024;
std::shared_ptr<GBytes> originBytes(const PDFDocument::Origin& origin, int pages) {
    QByteArray* held = nullptr;
    if (const QString* path = std::get_if<QString>(&origin)) {
        std::variant<QByteArray, OutsideFile::Refusal> read =
            OutsideFile::read(*path, mostOrderedBytesAPage * pages);
        QByteArray* bytes = std::get_if<QByteArray>(&read);
        if (!bytes || bytes->isEmpty()) return nullptr;
        held = new QByteArray(std::move(*bytes));
    } else {
        held = new QByteArray(std::get<QByteArray>(origin));
    }
    GBytes* bytes = g_bytes_new_with_free_func(held->constData(), gsize(held->size()),
                                               [](gpointer given) { delete static_cast<QByteArray*>(given); }, held);
    return std::shared_ptr<GBytes>(bytes, GBytesRelease());
}

// The file with the order's update after it; none when poppler did not take the update.
PopplerDocument* openOrdered(const PDFDocument::PageOrder& order) {
    GInputStream* stream = g_memory_input_stream_new_from_bytes(order.file.get());
    GBytes* update = g_bytes_new(order.update.constData(), gsize(order.update.size()));
    g_memory_input_stream_add_bytes(G_MEMORY_INPUT_STREAM(stream), update);
    g_bytes_unref(update);
    const goffset length = goffset(g_bytes_get_size(order.file.get())) + order.update.size();
    PopplerDocument* document = poppler_document_new_from_stream(stream, length, nullptr, nullptr, nullptr);
    g_object_unref(stream);
    // A file whose cross-references are rebuilt from its objects may lose the update on the
    // way: only its catalog says this layout.
    if (document && (poppler_document_get_page_layout(document) != order.layout ||
                     poppler_document_get_n_pages(document) != int(order.copyIndex.size()))) {
        g_object_unref(document);
        document = nullptr;
    }
    return document;
}

} // namespace

std::variant<std::unique_ptr<PDFDocument>, PDFDocument::Failure> PDFDocument::open(const Origin& origin,
                                                                                   const PDFPageObjects* walked) {
    return opened(origin, walked, nullptr);
}

std::variant<std::unique_ptr<PDFDocument>, PDFDocument::Failure>
PDFDocument::open(const Origin& origin, const PDFDocument& like, std::shared_ptr<const PageOrder> order) {
    return opened(origin, like.objects_.get(), std::move(order));
}

std::vector<std::shared_ptr<const PDFDocument::PageOrder>>
PDFDocument::pageOrders(const Origin& origin, const std::vector<std::vector<int>>& orders) const {
    std::vector<std::shared_ptr<const PageOrder>> made;
    if (orders.empty()) return made;
    const std::shared_ptr<GBytes> file = originBytes(origin, pageCount());
    if (!file) return made;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(file.get(), &size));
    const QByteArrayView bytes(data, qsizetype(size));
    const bool right = poppler_document_get_page_layout(poppler_) == POPPLER_PAGE_LAYOUT_TWO_PAGE_RIGHT;
    const PopplerPageLayout layout = right ? POPPLER_PAGE_LAYOUT_TWO_PAGE_LEFT : POPPLER_PAGE_LAYOUT_TWO_PAGE_RIGHT;
    // The whole tree is walked for the orders on a copy of the object layer of their own, over
    // the very bytes the copies read: this copy stays open after the reading, and would keep
    // every page's objects, and a file changed since it was opened must not be listed by its
    // old objects. Bytes held in memory cannot change: the walker shares this copy's walk,
    // which may be done already.
    const QByteArray read = QByteArray::fromRawData(data, qsizetype(size));
    const bool held = std::holds_alternative<QByteArray>(origin);
    const std::unique_ptr<PDFPageObjects> walker = PDFPageObjects::open(nullptr, read, held ? objects_.get() : nullptr);
    if (!walker) return made;
    for (const std::vector<int>& wanted : orders) {
        std::optional<QByteArray> update =
            walker->reorderedUpdate(wanted, bytes, right ? "/TwoPageLeft" : "/TwoPageRight");
        if (!update) return {};
        auto order = std::make_shared<PageOrder>();
        order->file = file;
        order->update = std::move(*update);
        order->layout = layout;
        order->copyIndex.assign(wanted.size(), 0);
        for (std::size_t at = 0; at < wanted.size(); ++at)
            order->copyIndex[std::size_t(wanted[at])] = int(at);
        made.push_back(std::move(order));
    }
    return made;
}

std::variant<std::unique_ptr<PDFDocument>, PDFDocument::Failure>
PDFDocument::opened(const Origin& origin, const PDFPageObjects* like,
                    std::shared_ptr<const PageOrder> order, bool objectLayer) {
    std::unique_ptr<PDFDocument> document(new PDFDocument);
    GError* error = nullptr;
    const QString* path = std::get_if<QString>(&origin);
    if (order && (document->poppler_ = openOrdered(*order)))
        document->order_ = std::move(order);
    else if (path) {
        std::unique_ptr<gchar, GFree> uri(
            g_filename_to_uri(FileName::encoded(*path).constData(), nullptr, nullptr));
        document->poppler_ = uri ? poppler_document_new_from_file(uri.get(), nullptr, &error) : nullptr;
    } else {
        document->bytes_ = std::get<QByteArray>(origin);
        GBytes* bytes = g_bytes_new_static(document->bytes_.constData(), gsize(document->bytes_.size()));
        document->poppler_ = poppler_document_new_from_bytes(bytes, nullptr, &error);
        g_bytes_unref(bytes);
    }
    if (!document->poppler_) {
        const bool locked = error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
        if (error) g_error_free(error);
        return locked ? Failure::locked : Failure::unreadable;
    }
    const int pages = document->pageCount();
    if (pages > PDFImporter::mostPages) return Failure::tooLarge;
    if (!objectLayer) return document;
    // Both libraries walk their page trees only as far as pages are asked for, so that the
    // first pages of a long document are read while the rest of its tree is unwalked.
    if (!path && document->bytes_.isNull()) document->bytes_ = std::get<QByteArray>(origin);
    document->objects_ = PDFPageObjects::open(path, document->bytes_, like);
    if (!document->objects_) return Failure::unreadable;
    return document;
}

std::unique_ptr<PDFTextCopy>
PDFTextCopy::open(const PDFDocument::Origin& origin,
                  std::shared_ptr<const PDFDocument::PageOrder> order) {
    auto opened = PDFDocument::opened(origin, nullptr, std::move(order), false);
    auto* made = std::get_if<std::unique_ptr<PDFDocument>>(&opened);
    if (!made) return nullptr;
    return std::unique_ptr<PDFTextCopy>(new PDFTextCopy(std::move(*made)));
}

PopplerPage* PDFDocument::popplerPage(int index) const {
    if (order_) {
        if (index < 0 || std::size_t(index) >= order_->copyIndex.size()) return nullptr;
        index = order_->copyIndex[std::size_t(index)];
    }
    return poppler_document_get_page(poppler_, index);
}

PDFDocument::~PDFDocument() {
    objects_.reset();
    if (poppler_) g_object_unref(poppler_);
}

int PDFDocument::pageCount() const {
    return poppler_document_get_n_pages(poppler_);
}

namespace {

struct GObjectRelease {
    void operator()(PopplerPage* page) const { g_object_unref(page); }
};
using PageHandle = std::unique_ptr<PopplerPage, GObjectRelease>;

// Poppler reports the crop box upright; the rotation turns it for display.
PageSpace spaceOf(PopplerPage* page, int rotation) {
    PopplerRectangle box{};
    poppler_page_get_crop_box(page, &box);
    return PageSpace(QRectF(QPointF(box.x1, box.y1), QPointF(box.x2, box.y2)), rotation);
}

} // namespace

PageSpace PDFDocument::space(int index) const {
    const PageHandle page(popplerPage(index));
    if (!page) return {};
    return spaceOf(page.get(), objects_->rotation(index));
}

PDFPageContent PDFDocument::read(int index, ReadingBudget& budget) const {
    return read(take(weigh(index, budget)));
}

PDFDocument::Weighed PDFDocument::weigh(int index, ReadingBudget& budget) const {
    Weighed weighed;
    weighed.index = index;
    weighed.rotation = objects_->rotation(index);
    weighed.imageCoded = objects_->hasImageCodedContent(index);
    weighed.refused = true;
    if (weighed.imageCoded || budget.spent()) return weighed;
    std::optional<PDFPageObjects::Scan> scan = objects_->scan(index);
    if (!scan) return weighed;
    budget.spend(scan->contentBytes, scan->operators);
    weighed.operators = scan->operators;
    if (scan->exhausted || budget.spent()) return weighed;
    weighed.refused = false;
    weighed.content = std::move(scan->content);
    return weighed;
}

PDFDocument::Taken PDFDocument::take(Weighed weighed) const {
    Taken taken;
    const PageHandle page(popplerPage(weighed.index));
    if (page) {
        taken.space = spaceOf(page.get(), weighed.rotation);
        if (!weighed.refused) taken.text.reset(new PageText(page.get()));
    }
    taken.weighed = std::move(weighed);
    return taken;
}

PDFPageContent PDFDocument::read(Taken taken) {
    const Weighed& weighed = taken.weighed;
    if (weighed.refused || !weighed.content) {
        PDFPageContent unread;
        unread.index = weighed.index;
        unread.size = taken.space.size;
        unread.refused = true;
        unread.operators = weighed.operators;
        return unread;
    }
    PDFPageContent content =
        taken.text ? PDFPageReader::read(taken.space, textLayer(*taken.text, taken.space), &*weighed.content, weighed.index)
                   : PDFPageReader::read(taken.space, {}, &*weighed.content, weighed.index);
    content.operators = weighed.operators;
    return content;
}

std::optional<QString> PDFDocument::text(int index) const {
    PopplerPage* page = popplerPage(index);
    if (!page) return std::nullopt;
    std::unique_ptr<gchar, GFree> utf8(poppler_page_get_text(page));
    g_object_unref(page);
    if (!utf8) return std::nullopt;
    return QString::fromUtf8(utf8.get());
}

std::vector<PDFImporter::Line> PDFDocument::lines(int index) const {
    PopplerPage* page = popplerPage(index);
    if (!page) return {};
    std::unique_ptr<gchar, GFree> utf8(poppler_page_get_text(page));
    const QString text = utf8 ? QString::fromUtf8(utf8.get()) : QString();
    std::vector<qsizetype> at;
    utf16Offsets(text, at);
    // The largest font size on each UTF-16 unit.
    std::vector<double> sizes(std::size_t(text.size()), 0);
    GList* attributes = poppler_page_get_text_attributes(page);
    const std::size_t points = at.size() - 1;
    for (GList* item = attributes; item; item = item->next) {
        const auto* a = static_cast<const PopplerTextAttributes*>(item->data);
        if (a->start_index < 0 || a->end_index < a->start_index || std::size_t(a->start_index) >= points) continue;
        const std::size_t last = std::min<std::size_t>(std::size_t(a->end_index) + 1, points);
        for (qsizetype u = at[std::size_t(a->start_index)]; u < at[last]; ++u)
            sizes[std::size_t(u)] = std::max(sizes[std::size_t(u)], a->font_size);
    }
    poppler_page_free_text_attributes(attributes);
    g_object_unref(page);

    std::vector<PDFImporter::Line> lines;
    if (text.isEmpty()) return lines;
    qsizetype start = 0;
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029' || c == u'\u0085' || c == u'\v' ||
               c == u'\f';
    };
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isBreak(text[i])) continue;
        double size = 0;
        for (qsizetype u = start; u < i; ++u)
            size = std::max(size, sizes[std::size_t(u)]);
        QString line = text.mid(start, i - start);
        qsizetype a = 0, b = line.size();
        while (a < b && (line[a].category() == QChar::Separator_Space || line[a] == u'\t'))
            ++a;
        while (b > a && (line[b - 1].category() == QChar::Separator_Space || line[b - 1] == u'\t'))
            --b;
        if (i < text.size() || start < i) lines.push_back({line.mid(a, b - a), size});
        // CR LF is one line end.
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    return lines;
}

std::optional<QString> PDFDocument::title() const {
    std::unique_ptr<gchar, GFree> utf8(poppler_document_get_title(poppler_));
    const QString title = utf8 ? QString::fromUtf8(utf8.get()).trimmed() : QString();
    if (!title.isEmpty()) return title;
    // Some writers name the document only in its XMP metadata.
    std::unique_ptr<gchar, GFree> xmp(poppler_document_get_metadata(poppler_));
    if (!xmp) return std::nullopt;
    const QString fromXmp = xmpTitle(QByteArray(xmp.get()));
    if (fromXmp.isEmpty()) return std::nullopt;
    return fromXmp;
}

QString PDFDocument::xmpTitle(const QByteArray& xmp) {
    // Metadata is small; a packet of megabytes is no honest title's.
    if (xmp.size() > 1 << 20) return {};
    static const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    QXmlStreamReader reader(xmp);
    bool inTitle = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.namespaceUri() == dc && reader.name() == QLatin1String("title"))
            inTitle = true;
        else if (reader.isEndElement() && reader.namespaceUri() == dc && reader.name() == QLatin1String("title"))
            inTitle = false;
        else if (inTitle && reader.isStartElement() && reader.name() == QLatin1String("li"))
            return reader.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    }
    return {};
}

namespace {

constexpr std::size_t outlineLimit = 5000;
constexpr int deepestVisited = 8;

std::optional<int> destinationPage(PopplerDocument* document, PopplerAction* action) {
    if (!action || action->type != POPPLER_ACTION_GOTO_DEST || !action->goto_dest.dest) return std::nullopt;
    PopplerDest* dest = action->goto_dest.dest;
    if (dest->type == POPPLER_DEST_NAMED) {
        PopplerDest* named = poppler_document_find_dest(document, dest->named_dest);
        if (!named) return std::nullopt;
        const int page = named->page_num;
        poppler_dest_free(named);
        return page >= 1 ? std::optional<int>(page - 1) : std::nullopt;
    }
    return dest->page_num >= 1 ? std::optional<int>(dest->page_num - 1) : std::nullopt;
}

void walk(PopplerDocument* document, PopplerIndexIter* iter, int depth, std::vector<PDFOutlineEntry>& entries) {
    do {
        if (entries.size() >= outlineLimit) return;
        PopplerAction* action = poppler_index_iter_get_action(iter);
        if (action) {
            const QString title = QString::fromUtf8(action->any.title ? action->any.title : "").trimmed();
            if (!title.isEmpty())
                if (const std::optional<int> page = destinationPage(document, action))
                    entries.push_back({title, depth, *page});
            poppler_action_free(action);
        }
        if (depth < deepestVisited) {
            if (PopplerIndexIter* child = poppler_index_iter_get_child(iter)) {
                walk(document, child, depth + 1, entries);
                poppler_index_iter_free(child);
            }
        }
    } while (poppler_index_iter_next(iter));
}

} // namespace

std::vector<PDFOutlineEntry> PDFDocument::outline() const {
    std::vector<PDFOutlineEntry> entries;
    PopplerIndexIter* root = poppler_index_iter_new(poppler_);
    if (!root) return entries;
    walk(poppler_, root, 0, entries);
    poppler_index_iter_free(root);
    return entries;
}

bool PDFDocument::hasImageCodedContent(int index) const {
    return objects_->hasImageCodedContent(index);
}

std::optional<OCRImporter::Image> PDFDocument::draw(int index, const QSize& pixels) const {
    const PageSpace shown = space(index);
    if (pixels.isEmpty() || shown.size.isEmpty()) return std::nullopt;
    PopplerPage* page = popplerPage(index);
    if (!page) return std::nullopt;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width(), pixels.height());
    std::optional<OCRImporter::Image> image;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, pixels.width() / shown.size.width(), pixels.height() / shown.size.height());
        // Poppler turns the page by its own rotation and draws its crop box.
        poppler_page_render(page, cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        image.emplace();
        image->width = pixels.width();
        image->height = pixels.height();
        image->pixels.resize(std::size_t(pixels.width()) * std::size_t(pixels.height()));
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
            for (int x = 0; x < pixels.width(); ++x) {
                const std::uint32_t p = row[x];
                const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                image->pixels[std::size_t(y) * std::size_t(pixels.width()) + std::size_t(x)] =
                    std::uint8_t((r * 299 + g * 587 + b * 114) / 1000);
            }
        }
    }
    cairo_surface_destroy(surface);
    g_object_unref(page);
    return image;
}

} // namespace lumera
