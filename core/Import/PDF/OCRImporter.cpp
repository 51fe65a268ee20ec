#include "Import/PDF/OCRImporter.h"

#include "Import/PDF/PDFDocument.h"
#include "Import/PDF/PDFLayout.h"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace lumera::OCRImporter {

namespace {

QString trimmedFragment(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && text[start].isSpace())
        ++start;
    while (end > start && text[end - 1].isSpace())
        --end;
    return text.mid(start, end - start);
}

// Every other pixel of every other row, each the mean of its square of four.
Image halved(const Image& image) {
    Image half;
    half.width = std::max(1, image.width / 2);
    half.height = std::max(1, image.height / 2);
    half.pixels.resize(std::size_t(half.width) * std::size_t(half.height));
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x) {
            int sum = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = 2 * x + dx, sy = 2 * y + dy;
                    if (sx < image.width && sy < image.height) {
                        sum += image.pixels[std::size_t(sy) * std::size_t(image.width) + std::size_t(sx)];
                        ++n;
                    }
                }
            half.pixels[std::size_t(y) * std::size_t(half.width) + std::size_t(x)] = std::uint8_t(sum / n);
        }
    return half;
}

struct TessEnd {
    void operator()(tesseract::TessBaseAPI* api) const {
        api->End();
        delete api;
    }
};

// Loading the model takes longer than reading a page, so each thread keeps one recognizer of
// each level; a recognizer is never shared between threads.
tesseract::TessBaseAPI* recognizer(bool fast) {
    thread_local std::unique_ptr<tesseract::TessBaseAPI, TessEnd> loaded[2];
    std::unique_ptr<tesseract::TessBaseAPI, TessEnd>& api = loaded[fast ? 0 : 1];
    if (api) return api.get();
    std::unique_ptr<tesseract::TessBaseAPI, TessEnd> made(new tesseract::TessBaseAPI);
    // The dictionaries are the recognizer's language correction; they load only at start.
    std::vector<std::string> names{"load_system_dawg", "load_freq_dawg"};
    std::vector<std::string> values(2, fast ? "0" : "1");
    if (made->Init(nullptr, "eng", tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false) != 0)
        throw Failure("Text recognition is not installed");
    made->SetPageSegMode(tesseract::PSM_AUTO);
    api = std::move(made);
    return api.get();
}

} // namespace

std::optional<QSize> bitmapSize(const QSizeF& size) {
    if (!(size.width() >= 1) || !(size.height() >= 1)) return std::nullopt;
    const double scale =
        std::clamp(targetLongSide / std::max(size.width(), size.height()), smallestScale, largestScale);
    const double width = std::trunc(size.width() * scale), height = std::trunc(size.height() * scale);
    if (width < 1 || height < 1 || width * height > largestPixels) return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<std::pair<Image, QSizeF>> render(const PDFDocument& document, int index) {
    const QSizeF size = document.space(index).size;
    const std::optional<QSize> pixels = bitmapSize(size);
    if (!pixels) return std::nullopt;
    std::optional<Image> image = document.draw(index, *pixels);
    if (!image) return std::nullopt;
    image->pixelsPerInch = 72.0 * pixels->width() / size.width();
    return std::pair{std::move(*image), size};
}

std::vector<Observation> recognize(const Image& image, bool fast) {
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() < std::size_t(image.width) * std::size_t(image.height))
        return {};
    tesseract::TessBaseAPI* api = recognizer(fast);
    // Pages are read in parallel by the workers already; tesseract's own threads would only
    // spin against them and against every other busy core. No other part of the program
    // runs OpenMP regions.
    omp_set_max_active_levels(0);
    // What one page leaves behind is not carried over to the next.
    struct Cleared {
        tesseract::TessBaseAPI* api;
        ~Cleared() { api->Clear(); }
    } cleared{api};
    const Image half = fast ? halved(image) : Image();
    const Image& read = fast ? half : image;
    api->SetImage(read.pixels.data(), read.width, read.height, 1, read.width);
    if (image.pixelsPerInch > 0)
        api->SetSourceResolution(int(std::lround(fast ? image.pixelsPerInch / 2 : image.pixelsPerInch)));
    if (api->Recognize(nullptr) != 0) throw Failure("Text recognition failed");

    std::vector<Observation> observations;
    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    if (!it) return observations;
    const double w = read.width, h = read.height;
    do {
        std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
        if (!utf8) continue;
        const QString text = trimmedFragment(QString::fromUtf8(utf8.get()));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (text.isEmpty() || !it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
        observations.push_back({text, QRectF(left / w, 1 - bottom / h, (right - left) / w, (bottom - top) / h)});
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return observations;
}

std::vector<PDFImporter::Line> layout(const std::vector<Observation>& observations, const QSizeF& size) {
    const double W = size.width(), H = size.height();
    struct Placed {
        QString text;
        QRectF rect;
    };
    std::vector<Placed> placed;
    for (const Observation& o : observations) {
        const QRectF rect(o.box.left() * W, (1 - (o.box.top() + o.box.height())) * H, o.box.width() * W,
                          o.box.height() * H);
        if (!placed.empty()) {
            Placed& last = placed.back();
            const bool oneLine = std::abs(rect.center().y() - last.rect.center().y()) <
                                 0.5 * std::min(rect.height(), last.rect.height());
            if (oneLine && rect.left() >= last.rect.right() - 0.5 * rect.height()) {
                last.text += u' ' + o.text;
                last.rect = last.rect.united(rect);
                continue;
            }
        }
        placed.push_back({o.text, rect});
    }
    if (placed.empty()) return {};

    std::vector<double> heights, lefts, widths;
    for (const Placed& p : placed) {
        heights.push_back(p.rect.height());
        lefts.push_back(p.rect.left());
        widths.push_back(p.rect.width());
    }
    const double lh = PDFLayout::median(heights).value_or(12);
    std::vector<double> gaps;
    for (std::size_t i = 1; i < placed.size(); ++i) {
        const double gap = placed[i].rect.top() - placed[i - 1].rect.bottom();
        if (gap > -0.5 * lh && gap < 3 * lh) gaps.push_back(std::max(0.0, gap));
    }
    const double g = PDFLayout::median(gaps).value_or(0.3 * lh);
    const double paragraphGap = std::max(2 * g, g + 0.5 * lh);
    std::sort(lefts.begin(), lefts.end());
    const double edge = lefts[lefts.size() / 5];
    std::sort(widths.begin(), widths.end());
    const double full = 0.85 * widths[9 * widths.size() / 10];

    std::vector<bool> starts(placed.size(), false);
    for (std::size_t i = 1; i < placed.size(); ++i) {
        const QRectF& c = placed[i].rect;
        const QRectF& p = placed[i - 1].rect;
        const double gap = c.top() - p.bottom();
        const bool jump = p.top() > c.center().y();
        const double indent = c.left() - edge;
        const bool indented = indent > 0.8 * lh && indent < 0.2 * W;
        if (indented)
            starts[i] = jump || gap > paragraphGap || p.left() - edge < 0.8 * lh;
        else
            starts[i] = jump || gap > paragraphGap;
    }

    std::vector<PDFImporter::Line> lines;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (starts[i]) lines.push_back({QString(), 0});
        const double height = placed[i].rect.height();
        double lineSize = std::abs(height - lh) <= 0.35 * lh ? lh : height;
        if (i + 1 < placed.size() && !starts[i + 1] && placed[i].rect.width() >= full) lineSize = lh;
        lines.push_back({placed[i].text, lineSize});
    }
    return lines;
}

std::vector<Block> blocks(const Image& image) {
    const std::vector<Observation> found = recognize(image, false);
    return PDFImporter::blocks({layout(found, QSizeF(image.width, image.height))});
}

} // namespace lumera::OCRImporter
