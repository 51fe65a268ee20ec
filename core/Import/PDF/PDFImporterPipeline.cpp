#include "Import/PDF/PDFImporter.h"

#include "Import/PDF/OCRImporter.h"
#include "Import/PDF/PDFDocument.h"
#include "Import/PDF/PDFFontFiles.h"
#include "Import/PDF/PDFLayout.h"
#include "Import/PDF/PDFPageStages.h"
#include "Import/PDF/PDFPageWork.h"
#include "Model/DocumentBuilder.h"
#include "Model/Graphemes.h"
#include "Platform/OutsideFile.h"
#include "Platform/UsableCores.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <memory>
#include <set>
#include <system_error>
#include <thread>

namespace lumera::PDFImporter {

namespace {

constexpr int fewestLetters = 30;
constexpr double recognisedCover = 0.5;
// Reading is per page: cores read pages side by side, each copy of the document on its own
// threads. Each copy holds a page tree, the text layer of the page it is on and a heap of its
// own, 2-3 MB in all. One thread weighing the pages for four copies, whose text layers alone
// are copied, keeps them fed and peaks lowest; beyond four it falls behind them. On 8 cores a
// copy a core, each weighing its own pages, read a 424-page book in 131-159 ms where four fed
// by one weigher took 178-204 ms, for 7-15 MB more at the peak: the reader waits for it.
constexpr int mostReadingCopies = 8;
// Every copy but the caller's holds a page tree of its own: together they hold at most this
// many pages, so that a document of very many small pages is read by the one copy.
constexpr int mostCopiedPages = 64'000;
// A file up to this size is read into memory once and every copy parses those bytes in
// place; a larger one is opened from its path by each copy.
constexpr qint64 mostBytesHeld = qint64(256) << 20;
// A page drawn with more operators than this is no picture of text, and drawing it for
// recognition would cost far more than reading its text did.
constexpr long mostOperatorsToRecognise = 100'000;

std::set<QString> wordsOf(const QString& text) {
    std::set<QString> found;
    QString word;
    for (uint scalar : text.toLower().toUcs4()) {
        const char32_t c = char32_t(scalar);
        if (u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC)) {
            word += QString::fromUcs4(&c, 1);
        } else if (!word.isEmpty()) {
            found.insert(word);
            word.clear();
        }
    }
    if (!word.isEmpty()) found.insert(word);
    return found;
}

// What a file is read from: `origin` for its text, and where its pages are drawn from for
// recognition when those bytes cannot draw them, none when they can.
struct Loaded {
    Origin origin;
    std::optional<QString> drawnFrom;
    // The page tree of the bytes as read, walked beside the decoding, which leaves it as it is.
    std::unique_ptr<PDFPageObjects> walked;
};

// Held in memory when it fits, counted as it is read, so that a file growing meanwhile is
// opened from its path instead of read without end. Its shared font programs are decoded
// once there, rather than by the text layer for every page.
Loaded loaded(const QString& path) {
    std::variant<QByteArray, OutsideFile::Refusal> read = OutsideFile::read(path, mostBytesHeld);
    QByteArray* bytes = std::get_if<QByteArray>(&read);
    if (!bytes) return {path, std::nullopt};
    std::unique_ptr<PDFPageObjects> walked;
    std::jthread walking;
    try {
        walking = std::jthread([&] { walked = PDFPageObjects::walked(*bytes); });
    } catch (const std::system_error&) {
    }
    bool outlinesLeftOut = false;
    QByteArray made = PDFFontFiles::withSharedFontsDecoded(*bytes, &outlinesLeftOut, [&] {
        if (walking.joinable()) walking.join();
        return walked ? walked->objectCount() : std::nullopt;
    });
    if (walking.joinable()) walking.join();
    return {std::move(made), outlinesLeftOut ? std::optional<QString>(path) : std::nullopt, std::move(walked)};
}

int workersForRecognition() {
    return recognitionWorkers(std::thread::hardware_concurrency());
}

// The pages to recognise drawn by copies from `loaded`'s drawing origin, or by the caller's
// `document` first and copies from `origin` when those draw.
template <class Value>
std::map<int, Value> eachDrawnPage(const std::vector<int>& indices, const PDFDocument& document, const Origin& origin,
                                   const std::optional<QString>& drawnFrom,
                                   const std::function<Value(const PDFDocument&, int)>& body, Deadline deadline) {
    if (drawnFrom) return eachPage<Value>(indices, *drawnFrom, workersForRecognition(), body, deadline);
    return eachPage<Value>(indices, origin, workersForRecognition(), body, deadline, &document);
}

using Lines = std::vector<Line>;

// An image page of a text document: a quick look first, the careful reading in the page's
// language only when the quick one finds prose.
std::optional<Lines> readImagePage(const PDFDocument& document, int index) {
    const auto rendered = OCRImporter::render(document, index);
    if (!rendered) return std::nullopt;
    Lines lines;
    try {
        const OCRImporter::Reading quick = OCRImporter::read(rendered->first, true);
        if (looksLikeProse(OCRImporter::layout(quick.observations, rendered->second)))
            lines = OCRImporter::layout(OCRImporter::recognize(rendered->first, false, quick.language),
                                        rendered->second);
    } catch (const OCRImporter::Failure&) {
        return std::nullopt;
    }
    if (reads(document.text(index), lines) && looksLikeProse(lines)) return lines;
    return std::nullopt;
}

// A page of a scanned document, read in its own language.
std::optional<Lines> readScannedPage(const PDFDocument& document, int index) {
    const auto rendered = OCRImporter::render(document, index);
    Lines lines;
    try {
        if (rendered)
            lines = OCRImporter::layout(OCRImporter::read(rendered->first, false).observations, rendered->second);
    } catch (const OCRImporter::Failure&) {
        return std::nullopt;
    }
    if (reads(document.text(index), lines)) return lines;
    return std::nullopt;
}

// `toRecognise`: the thin pages light enough to draw.
std::vector<Block> scanned(const PDFDocument& document, const Origin& origin, const std::optional<QString>& drawnFrom,
                           const std::vector<int>& toRecognise, const std::set<int>& skipped, bool recognizeText,
                           Deadline deadline) {
    std::map<int, std::optional<Lines>> recognised;
    if (recognizeText)
        recognised = eachDrawnPage<std::optional<Lines>>(toRecognise, document, origin, drawnFrom, readScannedPage,
                                                         deadline);
    std::vector<Page> pages;
    for (int index = 0; index < document.pageCount(); ++index) {
        if (skipped.count(index)) continue;
        if (auto found = recognised.find(index); found != recognised.end() && found->second) {
            pages.push_back(*found->second);
            continue;
        }
        if (document.text(index)) pages.push_back(document.lines(index));
    }
    return blocks(pages);
}


// Every page read, image pages of text recognised; or, for a document mostly of scanned
// pages, its blocks at once; or, when every page was refused for its cost, unreadable.
using ReadPages = std::variant<std::vector<PDFPageContent>, std::vector<Block>, OpenFailure>;
ReadPages readPages(const PDFDocument& document, const Origin& origin, const std::optional<QString>& drawnFrom,
                    bool recognizeText, Deadline deadline) {
    const int count = document.pageCount();
    if (count < 1) return std::vector<Block>();

    std::vector<int> all(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
        all[std::size_t(index)] = index;
    ReadingBudget budget;
    // A page whose content is coded as an image comes back empty: it is never read as text.
    std::map<int, std::optional<PDFPageContent>> read =
        readEachPage(all, origin, readingPlan(count, usableCores()), budget,
                     deadline, &document);

    std::set<int> skipped;
    int refused = 0;
    std::vector<PDFPageContent> pages(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        PDFPageContent& page = pages[std::size_t(index)];
        page.index = index;
        const auto found = read.find(index);
        if (found != read.end() && !found->second) {
            skipped.insert(index);
            continue;
        }
        if (found != read.end())
            page = std::move(*found->second);
        else
            page.refused = true; // no worker walked its drawing, so its cost is unknown
        page.index = index;
        // A refused page is never drawn later, for its text or its picture.
        if (page.refused) {
            skipped.insert(index);
            ++refused;
        }
    }
    read.clear();
    // Not one page was read, so nothing says the document has no text: it is unreadable.
    if (refused == count) return OpenFailure::unreadable;
    std::vector<int> thin, drawable;
    for (int index = 0; index < count; ++index) {
        const PDFPageContent& page = pages[std::size_t(index)];
        if (skipped.count(index) || page.letters >= fewestLetters) continue;
        thin.push_back(index);
        if (page.operators <= mostOperatorsToRecognise) drawable.push_back(index);
    }

    if (count - int(skipped.size()) < 2 * int(thin.size()))
        return scanned(document, origin, drawnFrom, drawable, skipped, recognizeText, deadline);

    std::vector<int> candidates;
    for (int index : drawable)
        if (pages[std::size_t(index)].imageCover >= recognisedCover) candidates.push_back(index);
    if (recognizeText && !candidates.empty()) {
        const auto recognised =
            eachDrawnPage<std::optional<Lines>>(candidates, document, origin, drawnFrom, readImagePage, deadline);
        for (const auto& [index, lines] : recognised)
            if (lines)
                pages[std::size_t(index)] = synthetic(*lines, index, pages[std::size_t(index)].size);
    }
    return pages;
}

std::vector<Block> laidOut(std::vector<PDFPageContent> pages, std::vector<PDFOutlineEntry> outline) {
    auto layout = std::make_unique<PDFLayout>(std::move(pages), std::move(outline), usableCores());
    // The lines are moved, not copied: what is left of the read pages costs little to free.
    std::vector<PDFLayout::Page> prepared = layout->takePrepared();
    DocumentBuilder builder;
    layout->blocks(std::move(prepared), builder);
    // The layout's sets of the words seen on each range of pages, and what is left of the
    // pages, take a long document as long to free as its blocks take to be finished: the two
    // go side by side.
    std::jthread letGo([held = std::move(layout)]() mutable { held.reset(); });
    return std::move(builder).build();
}

std::vector<Block> blocksOf(const PDFDocument& document, const Origin& origin, const std::optional<QString>& drawnFrom,
                            bool recognizeText, Deadline deadline) {
    auto pages = readPages(document, origin, drawnFrom, recognizeText, deadline);
    if (auto* made = std::get_if<std::vector<Block>>(&pages)) return std::move(*made);
    if (std::holds_alternative<OpenFailure>(pages)) return {};
    return laidOut(std::move(std::get<std::vector<PDFPageContent>>(pages)), document.outline());
}

} // namespace

ReadingPlan readingPlan(int pages, int cores) {
    return readingPlan(pages, cores, mostReadingCopies, mostCopiedPages);
}

int recognitionWorkers(unsigned processors) {
    if (processors < 4) return 1;
    return int(std::min(4u, processors / 2));
}

int letters(const QString& text) {
    int count = 0;
    for (uint c : text.toUcs4())
        if (QChar::isLetter(char32_t(c)) || QChar::isMark(char32_t(c))) ++count;
    return count;
}

bool reads(const std::optional<QString>& pageText, const std::vector<Line>& lines) {
    QStringList texts;
    for (const Line& line : lines)
        texts.append(line.text);
    const std::set<QString> recognised = wordsOf(texts.join(u' '));
    if (recognised.empty()) return false;
    const std::set<QString> own = pageText ? wordsOf(*pageText) : std::set<QString>();
    const auto found = std::count_if(own.begin(), own.end(), [&](const QString& w) { return recognised.count(w); });
    return 2 * std::size_t(found) >= own.size();
}

bool looksLikeProse(const std::vector<Line>& lines) {
    int kept = 0, words = 0;
    qsizetype characters = 0;
    for (const Line& line : lines) {
        if (line.text.isEmpty()) continue;
        ++kept;
        for (const QString& piece : line.text.split(u' ', Qt::SkipEmptyParts))
            if (letters(piece) > 0) ++words;
        characters += Graphemes::count(line.text);
    }
    return kept > 0 && words >= 30 && characters / kept >= 25;
}

PDFPageContent synthetic(const std::vector<Line>& lines, int index, const QSizeF& size) {
    std::vector<double> sizes;
    for (const Line& line : lines)
        if (!line.text.isEmpty()) sizes.push_back(line.size);
    const double m = PDFLayout::median(sizes).value_or(12);
    const double width = std::max(400.0, size.width());
    const double margin = 4 * m;
    PDFPageContent page;
    page.index = index;
    double y = margin;
    for (const Line& line : lines) {
        page.letters += PDFImporter::letters(line.text);
        if (line.text.isEmpty()) {
            y += m;
            continue;
        }
        PDFLine placed;
        placed.runs = {PDFRun{line.text, line.size, {}}};
        placed.frame = QRectF(margin, y, width - 8 * m, line.size);
        placed.size = line.size;
        page.items.push_back(PDFItem{placed});
        y += 1.2 * line.size;
    }
    const double bottom = lines.empty() ? 96 : y + margin;
    page.size = QSizeF(width, std::max(size.height(), bottom));
    page.imageCover = 1.0;
    return page;
}

std::optional<QString> title(const PDFDocument& document) {
    return document.title();
}

std::variant<FileContent, OpenFailure> read(const QString& path, bool recognizeText) {
    return read(path, recognizeText, std::chrono::steady_clock::now() + timeLimit);
}

std::variant<FileContent, OpenFailure> read(const QString& path, bool recognizeText, Deadline deadline) {
    Loaded from = loaded(path);
    Origin origin = std::move(from.origin);
    auto opened = PDFDocument::open(origin, from.walked.get());
    from.walked.reset();
    if (const auto* failure = std::get_if<OpenFailure>(&opened)) return *failure;
    std::unique_ptr<PDFDocument> document = std::move(std::get<std::unique_ptr<PDFDocument>>(opened));
    std::optional<QString> found = title(*document);
    ReadPages pages = readPages(*document, origin, from.drawnFrom, recognizeText, deadline);
    if (const auto* failure = std::get_if<OpenFailure>(&pages))
        return std::chrono::steady_clock::now() > deadline ? OpenFailure::tooLong : *failure;
    // Taken after the reading: an entry's page is found by walking the page tree, which the
    // reading has walked by then.
    std::vector<PDFOutlineEntry> outline = document->outline();
    // The layout needs only the pages: the document and its bytes are let go beside it, since
    // freeing a long document's objects costs as much as laying out its text.
    std::jthread letGo([held = std::move(document), bytes = std::move(origin)]() mutable {
        held.reset();
        bytes = QString();
    });
    std::vector<Block> made = std::holds_alternative<std::vector<Block>>(pages)
                                  ? std::move(std::get<std::vector<Block>>(pages))
                                  : laidOut(std::move(std::get<std::vector<PDFPageContent>>(pages)), std::move(outline));
    letGo.join();
    if (std::chrono::steady_clock::now() > deadline) return OpenFailure::tooLong;
    return FileContent{std::move(made), std::move(found)};
}

std::vector<Block> blocks(const QString& path, bool recognizeText) {
    Loaded from = loaded(path);
    auto opened = PDFDocument::open(from.origin, from.walked.get());
    from.walked.reset();
    auto* document = std::get_if<std::unique_ptr<PDFDocument>>(&opened);
    if (!document) return {};
    return blocksOf(**document, from.origin, from.drawnFrom, recognizeText, Deadline::max());
}

std::vector<Block> blocks(const PDFDocument& document, const Origin& origin, bool recognizeText,
                          Deadline deadline) {
    return blocksOf(document, origin, std::nullopt, recognizeText, deadline);
}

} // namespace lumera::PDFImporter
