// PDF import: a 100-page text PDF in pages per second against poppler's bare text extraction
// of the same file, and a 10-page scanned PDF in seconds per page with recognition on.
// Both files are drawn with cairo into a scratch folder first.

#include "BenchPdfFiles.h"
#include "BenchSupport.h"
#include "Import/PDF/PDFImporter.h"

#include <QTemporaryDir>
#include <cairo-pdf.h>
#include <cairo.h>
#undef signals
#include <poppler.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

using namespace lumera;
using namespace lumera::bench;

namespace {

// Pages that are only pictures of text, at 150 dots an inch.
void writeScannedPdf(const std::string& path, int pages) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    const double scale = 150.0 / 72;
    bench::Sequence sequence;
    for (int page = 0; page < pages; ++page) {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(612 * scale), int(792 * scale));
        cairo_t* ic = cairo_create(image);
        cairo_set_source_rgb(ic, 1, 1, 1);
        cairo_paint(ic);
        cairo_set_source_rgb(ic, 0, 0, 0);
        cairo_scale(ic, scale, scale);
        for (double y = 90; y < 700; y += 16)
            text(ic, 72, y, 11, false, std::string(sentences[sequence.below(6)]).substr(0, 70));
        cairo_destroy(ic);
        cairo_save(cr);
        cairo_scale(cr, 1 / scale, 1 / scale);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// What poppler alone does: open the file and take every page's text.
std::size_t bareText(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, nullptr);
    g_free(uri);
    std::size_t characters = 0;
    for (int i = 0; i < poppler_document_get_n_pages(document); ++i) {
        PopplerPage* page = poppler_document_get_page(document, i);
        gchar* text = poppler_page_get_text(page);
        characters += std::strlen(text);
        g_free(text);
        g_object_unref(page);
    }
    g_object_unref(document);
    return characters;
}

} // namespace

// With a file as argument, imports only that file, once: a run to profile.
int main(int argc, char** argv) {
    if (argc > 1) {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t found = PDFImporter::blocks(QString::fromLocal8Bit(argv[1]), false).size();
        std::printf("%zu blocks in %.3f s\n", found,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return 0;
    }
    QTemporaryDir dir;
    const std::string textPath = dir.filePath("text.pdf").toStdString();
    const std::string scannedPath = dir.filePath("scanned.pdf").toStdString();
    writeTextPdf(textPath, 100);
    writeScannedPdf(scannedPath, 10);

    std::size_t blocks = 0;
    const double ours = bench::bestSeconds(
        [&] { blocks = PDFImporter::blocks(QString::fromStdString(textPath), false).size(); }, 3);
    std::size_t characters = 0;
    const double bare = bench::bestSeconds([&] { characters = bareText(textPath); }, 3);
    std::printf("100-page text PDF: %.1f pages/s (%.3f s, %zu blocks)\n", 100 / ours, ours, blocks);
    std::printf("poppler text alone: %.3f s (%zu characters); ratio %.2fx (goal under 3x)\n", bare, characters,
                ours / bare);

    std::size_t scannedBlocks = 0;
    qsizetype scannedWords = 0;
    const double scanned = bench::bestSeconds([&] {
        const std::vector<Block> found = PDFImporter::blocks(QString::fromStdString(scannedPath), true);
        scannedBlocks = found.size();
        for (const Block& block : found)
            scannedWords += block.text().split(u' ', Qt::SkipEmptyParts).size();
    }, 1);
    std::printf("10-page scanned PDF: %.2f s per page with %u processors (%zu blocks, %lld words)\n", scanned / 10,
                std::thread::hardware_concurrency(), scannedBlocks, static_cast<long long>(scannedWords));
    return 0;
}
