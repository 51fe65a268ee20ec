#include "Import/PDF/PDFDocument.h"

#include "Import/PDF/PDFContentScanner.h"
#include "Import/PDF/PDFPageReader.h"

#include <QFile>
// GLib names a member "signals", which Qt defines as a keyword.
#undef signals
#include <poppler.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <vector>

namespace lumera {

namespace {

struct GFree {
    void operator()(void* p) const { g_free(p); }
};

// The UTF-16 offset of every code point of a UTF-8 text, followed by the text's length.
std::vector<qsizetype> utf16Offsets(const QString& text) {
    std::vector<qsizetype> offsets;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text[i].isLowSurrogate() || i == 0 || !text[i - 1].isHighSurrogate())
            offsets.push_back(i);
    offsets.push_back(text.size());
    return offsets;
}

// Whether the next character's box continues the line of the one before: it overlaps it
// vertically by half the smaller height and does not jump back to the left.
bool onOneLine(const QRectF& before, const QRectF& next) {
    const double overlap = std::min(before.bottom(), next.bottom()) - std::max(before.top(), next.top());
    const double base = std::max(0.1, std::min(before.height(), next.height()));
    return overlap / base >= 0.5 && next.left() >= before.left() - 1;
}

struct Character {
    QRectF box; // displayed space
    QString text;
    std::size_t line;
};

PDFPageReader::TextLayer textLayer(PopplerPage* page, const PageSpace& space) {
    PDFPageReader::TextLayer layer;
    std::unique_ptr<gchar, GFree> utf8(poppler_page_get_text(page));
    layer.text = utf8 ? QString::fromUtf8(utf8.get()) : QString();
    const std::vector<qsizetype> at = utf16Offsets(layer.text);
    const std::size_t points = at.size() - 1;

    auto characters = std::make_shared<std::vector<Character>>();
    PopplerRectangle* rects = nullptr;
    guint count = 0;
    if (poppler_page_get_text_layout(page, &rects, &count)) {
        // Poppler gives one box per code point, line breaks included, in displayed space. Its
        // text sometimes runs two lines together, so a box that leaves the line also ends it.
        std::vector<PDFPageReader::TextLayer::Line> lines;
        std::optional<std::size_t> lineStart;
        QRectF bounds, last;
        auto finish = [&](std::size_t end) {
            if (lineStart && end > *lineStart)
                lines.push_back({{{at[*lineStart], at[end] - at[*lineStart]}}, space.pageRect(bounds)});
            lineStart.reset();
        };
        for (std::size_t i = 0; i < points && i < count; ++i) {
            if (layer.text[at[i]] == u'\n') {
                finish(i);
                continue;
            }
            const QRectF box =
                QRectF(QPointF(rects[i].x1, rects[i].y1), QPointF(rects[i].x2, rects[i].y2)).normalized();
            if (lineStart && !onOneLine(last, box)) finish(i);
            if (!lineStart) {
                lineStart = i;
                bounds = box;
            } else {
                bounds = bounds.united(box);
            }
            last = box;
            characters->push_back({box, layer.text.mid(at[i], at[i + 1] - at[i]), lines.size()});
        }
        finish(std::min<std::size_t>(points, count));
        g_free(rects);
        layer.lines = std::move(lines);
    }

    GList* attributes = poppler_page_get_text_attributes(page);
    for (GList* item = attributes; item; item = item->next) {
        const auto* a = static_cast<const PopplerTextAttributes*>(item->data);
        if (a->start_index < 0 || a->end_index < a->start_index || std::size_t(a->start_index) >= points)
            continue;
        const std::size_t last = std::min<std::size_t>(std::size_t(a->end_index) + 1, points);
        layer.fonts.push_back({at[std::size_t(a->start_index)], at[last] - at[std::size_t(a->start_index)],
                               QString::fromUtf8(a->font_name ? a->font_name : ""), a->font_size});
    }
    poppler_page_free_text_attributes(attributes);

    // The text inside a rectangle: the characters whose middles lie in it, a line break
    // between characters of different lines.
    layer.textIn = [characters, space](const QRectF& pdfRect) -> std::optional<QString> {
        const QRectF shown = space.displayed(pdfRect);
        QString text;
        std::optional<std::size_t> line;
        for (const Character& c : *characters) {
            if (!shown.contains(c.box.center())) continue;
            if (line && *line != c.line) text += u'\n';
            text += c.text;
            line = c.line;
        }
        if (!line) return std::nullopt;
        return text;
    };
    return layer;
}

} // namespace

std::variant<std::unique_ptr<PDFDocument>, PDFDocument::Failure> PDFDocument::open(const QString& path) {
    std::unique_ptr<PDFDocument> document(new PDFDocument);
    GError* error = nullptr;
    std::unique_ptr<gchar, GFree> uri(g_filename_to_uri(QFile::encodeName(path).constData(), nullptr, nullptr));
    document->poppler_ = uri ? poppler_document_new_from_file(uri.get(), nullptr, &error) : nullptr;
    if (!document->poppler_) {
        const bool locked = error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
        if (error) g_error_free(error);
        return locked ? Failure::locked : Failure::unreadable;
    }
    try {
        document->qpdf_ = std::make_unique<QPDF>();
        document->qpdf_->setSuppressWarnings(true);
        document->qpdf_->processFile(QFile::encodeName(path).constData());
    } catch (const std::exception&) {
        // Poppler read it; without qpdf the pages are read from the text layer alone.
        document->qpdf_.reset();
    }
    return document;
}

PDFDocument::~PDFDocument() {
    if (poppler_) g_object_unref(poppler_);
}

int PDFDocument::pageCount() const {
    return poppler_document_get_n_pages(poppler_);
}

PageSpace PDFDocument::space(int index) const {
    PopplerPage* page = poppler_document_get_page(poppler_, index);
    PopplerRectangle box{};
    poppler_page_get_crop_box(page, &box);
    double width = 0, height = 0;
    poppler_page_get_size(page, &width, &height);
    g_object_unref(page);
    // Poppler reports the crop box upright; the rotation turns it for display.
    int rotation = 0;
    if (qpdf_) {
        try {
            std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*qpdf_).getAllPages();
            if (std::size_t(index) < pages.size()) {
                QPDFObjectHandle rotate = pages[std::size_t(index)].getAttribute("/Rotate", false);
                if (rotate.isInteger()) rotation = int(rotate.getIntValue() % 360);
            }
        } catch (const std::exception&) {
        }
    }
    return PageSpace(QRectF(QPointF(box.x1, box.y1), QPointF(box.x2, box.y2)), rotation);
}

PDFPageContent PDFDocument::read(int index) const {
    const PageSpace pageSpace = space(index);
    std::optional<PDFContentScanner> scanner;
    if (qpdf_) {
        try {
            std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*qpdf_).getAllPages();
            if (std::size_t(index) < pages.size()) {
                scanner.emplace();
                scanner->scan(pages[std::size_t(index)]);
            }
        } catch (const std::exception&) {
        }
    }
    PopplerPage* page = poppler_document_get_page(poppler_, index);
    if (!page) return PDFPageReader::read(pageSpace, {}, scanner ? &*scanner : nullptr, index);
    const PDFPageReader::TextLayer layer = textLayer(page, pageSpace);
    PDFPageContent content = PDFPageReader::read(pageSpace, layer, scanner ? &*scanner : nullptr, index);
    g_object_unref(page);
    return content;
}

} // namespace lumera
