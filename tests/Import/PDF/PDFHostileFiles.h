#pragma once

#include "PDFTestFiles.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <zlib.h>

namespace lumera::PDFTest {

// Crafted PDFs that cost a reader far more than their size, made at run time so that no bomb
// is ever stored. Each page opens with a line of text that an honest page next to it shows.

// `repeats` copies of `unit` deflated as one stream, without ever holding them inflated.
inline QByteArray deflatedRepeats(const QByteArray& head, const QByteArray& unit, std::int64_t repeats) {
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray out;
    QByteArray chunk(1 << 16, '\0');
    const auto pump = [&](const QByteArray& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(chunk.data());
            z.avail_out = uInt(chunk.size());
            deflate(&z, flush);
            out.append(chunk.constData(), chunk.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    };
    pump(head, Z_NO_FLUSH);
    // Many units at once: the deflater works best on large inputs.
    const std::int64_t perBlock = std::max<std::int64_t>(1, (1 << 20) / std::max<qsizetype>(1, unit.size()));
    const QByteArray block = unit.repeated(qsizetype(std::min(perBlock, repeats)));
    std::int64_t left = repeats;
    while (left >= perBlock && left > 0) {
        pump(block, Z_NO_FLUSH);
        left -= perBlock;
    }
    pump(unit.repeated(qsizetype(left)), Z_FINISH);
    deflateEnd(&z);
    return out;
}

inline const QStringList honestLines{"The river carries silt down to the sea every spring.",
                                     "Birds follow the tide out over the flats to feed."};

inline PageSpec honestPage(int number) {
    return {textContent({QString("Honest page %1 reads well.").arg(number), honestLines[0], honestLines[1]})};
}

// A page whose small content stream inflates to `bytes` of spaces after its text.
inline PageSpec flateBombPage(std::int64_t bytes) {
    return {deflatedRepeats(textContent({"Bomb page text."}) + "\n", QByteArray(1024, ' '), bytes / 1024),
            {}, "/Filter /FlateDecode"};
}

// A page of `count` path operators (a move, a line and a stroke each), deflated.
inline PageSpec pathBombPage(std::int64_t count) {
    return {deflatedRepeats(textContent({"Path page text."}) + "\n", "10 10 m 20 20 l S\n", count / 3),
            {}, "/Filter /FlateDecode"};
}

// A page of text with `count` annotations, each with an appearance of its own.
inline PageSpec annotatedPage(int number, int count) {
    QByteArray annots = "/Annots [";
    for (int i = 0; i < count; ++i)
        annots += "<< /Type /Annot /Subtype /Square /Rect [" + QByteArray::number(i % 500) + " 10 " +
                  QByteArray::number(i % 500 + 5) + " 15] >> ";
    PageSpec page = honestPage(number);
    page.extra = annots + "]";
    return page;
}

// Three pages, the middle one showing "Hostile page text." and drawing with what `make`
// writes: entries of its resource dictionary and of the page's own.
struct HostileParts {
    QByteArray resources;
    QByteArray entries;
};
inline QByteArray hostileMiddleDocument(const std::function<HostileParts(PdfWriter&)>& make) {
    PdfWriter w;
    const int catalog = w.reserve();
    const int tree = w.reserve();
    const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    QByteArray kids;
    for (int page = 0; page < 3; ++page) {
        const HostileParts parts = page == 1 ? make(w) : HostileParts{};
        const QByteArray content =
            page == 1 ? textContent({"Hostile page text."}) : honestPage(page).content;
        const int contentNumber = w.add(stream({}, content));
        const int number =
            w.add("<< /Type /Page /Parent " + PdfWriter::ref(tree) +
                  " /MediaBox [0 0 612 792] /Contents " + PdfWriter::ref(contentNumber) +
                  " /Resources << /Font << /F1 " + PdfWriter::ref(font) + " " + parts.resources +
                  " >> >> " + parts.entries + " >>");
        kids += PdfWriter::ref(number) + " ";
    }
    w.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count 3 >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + PdfWriter::ref(tree) + " >>");
    return w.bytes(catalog);
}

// A page whose font dictionary lists a Type 1 font, never shown, whose embedded program
// inflates to `bytes`: a text layer decodes it to read the font's encoding.
inline QByteArray fontProgramBombDocument(std::int64_t bytes) {
    return hostileMiddleDocument([bytes](PdfWriter& w) {
        const int program = w.add(stream("/Filter /FlateDecode",
                                         deflatedRepeats({}, QByteArray(1024, ' '), bytes / 1024)));
        const int descriptor =
            w.add("<< /Type /FontDescriptor /FontName /Bomb /Flags 32 /FontFile " +
                  PdfWriter::ref(program) + " >>");
        const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Bomb /FontDescriptor " +
                               PdfWriter::ref(descriptor) + " >>");
        return HostileParts{"/F2 " + PdfWriter::ref(font), {}};
    });
}

// A page with one annotation whose appearance stream is `content` (deflated).
inline QByteArray appearanceBombDocument(const QByteArray& content, const QByteArray& unit,
                                         std::int64_t repeats) {
    return hostileMiddleDocument([&](PdfWriter& w) {
        const int appearance =
            w.add(stream("/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Filter /FlateDecode",
                         deflatedRepeats(content, unit, repeats)));
        return HostileParts{
            {},
            "/Annots [<< /Type /Annot /Subtype /Square /Rect [10 10 30 30] /AP << /N " +
                PdfWriter::ref(appearance) + " >> >>]"};
    });
}

// A document of `pages` honest pages; the page at `hostile` is `form` levels of forms, each
// drawing the next `fanOut` times, the last one showing text: its drawing grows as
// fanOut^levels while its file stays a few kilobytes.
inline QByteArray formBombDocument(int pages, int hostile, int levels, int fanOut) {
    PdfWriter w;
    const int catalog = w.reserve();
    const int tree = w.reserve();
    const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::vector<int> forms;
    for (int level = 0; level < levels; ++level)
        forms.push_back(w.reserve());
    for (int level = 0; level < levels; ++level) {
        const bool last = level + 1 == levels;
        // The deepest text stands below the page's own.
        QByteArray content = last ? "1 0 0 1 0 -300 cm " + textContent({"Deepest form text."}) : QByteArray();
        QByteArray resources = "/Font << /F1 " + PdfWriter::ref(font) + " >>";
        if (!last) {
            for (int i = 0; i < fanOut; ++i)
                content += "/X Do ";
            resources += " /XObject << /X " + PdfWriter::ref(forms[std::size_t(level + 1)]) + " >>";
        }
        w.set(forms[std::size_t(level)],
              stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << " + resources + " >>", content));
    }
    QByteArray kids;
    for (int page = 0; page < pages; ++page) {
        QByteArray content = honestPage(page).content;
        QByteArray resources = "/Font << /F1 " + PdfWriter::ref(font) + " >>";
        if (page == hostile) {
            content += " /X Do";
            resources += " /XObject << /X " + PdfWriter::ref(forms.front()) + " >>";
        }
        const int contentNumber = w.add(stream({}, content));
        const int number = w.add("<< /Type /Page /Parent " + PdfWriter::ref(tree) +
                                 " /MediaBox [0 0 612 792] /Contents " + PdfWriter::ref(contentNumber) +
                                 " /Resources << " + resources + " >> >>");
        kids += PdfWriter::ref(number) + " ";
    }
    w.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + PdfWriter::ref(tree) + " >>");
    return w.bytes(catalog);
}

// A document of `pages` honest pages; the page at `hostile` shows "Page of many fonts." and
// lists `fonts` font resources, all one Helvetica, then selects `selections` of them in
// turn to show a letter with each. A text layer sets up every font listed and looks each
// selection up along the list and along the fonts selected before it.
inline QByteArray manyFontsDocument(int pages, int hostile, int fonts, int selections) {
    PdfWriter w;
    const int catalog = w.reserve();
    const int tree = w.reserve();
    const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    QByteArray kids;
    for (int page = 0; page < pages; ++page) {
        QByteArray content = honestPage(page).content;
        QByteArray listed = "/F1 " + PdfWriter::ref(font);
        if (page == hostile) {
            content = textContent({"Page of many fonts."}) + " BT 72 400 Td ";
            for (int i = 0; i < selections; ++i)
                content += "/G" + QByteArray::number(i % fonts) + " 1 Tf (x) Tj ";
            content += "ET";
            for (int i = 0; i < fonts; ++i)
                listed += " /G" + QByteArray::number(i) + " " + PdfWriter::ref(font);
        }
        const int contentNumber = w.add(stream({}, content));
        const int number = w.add("<< /Type /Page /Parent " + PdfWriter::ref(tree) +
                                 " /MediaBox [0 0 612 792] /Contents " + PdfWriter::ref(contentNumber) +
                                 " /Resources << /Font << " + listed + " >> >> >>");
        kids += PdfWriter::ref(number) + " ";
    }
    w.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + PdfWriter::ref(tree) + " >>");
    return w.bytes(catalog);
}

// A document of `pages` pages of two lines each, every page its own content stream.
inline QByteArray manyPagesDocument(int pages) {
    std::vector<PageSpec> specs;
    specs.reserve(std::size_t(pages));
    for (int page = 0; page < pages; ++page)
        specs.push_back({textContent({QString("Page %1 of the long report.").arg(page), honestLines[page % 2]})});
    return document(specs);
}

// A document of `pages` pages that all draw one shared content stream: each page's cost
// stays under a page's budget while the document's adds up.
inline QByteArray sharedContentDocument(int pages, const PageSpec& shared) {
    PdfWriter w;
    const int catalog = w.reserve();
    const int tree = w.reserve();
    const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int content = w.add(stream(shared.contentDictionary, shared.content));
    QByteArray kids;
    for (int page = 0; page < pages; ++page) {
        const int number = w.add("<< /Type /Page /Parent " + PdfWriter::ref(tree) +
                                 " /MediaBox [0 0 612 792] /Contents " + PdfWriter::ref(content) +
                                 " /Resources << /Font << /F1 " + PdfWriter::ref(font) + " >> >> >>");
        kids += PdfWriter::ref(number) + " ";
    }
    w.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + PdfWriter::ref(tree) + " >>");
    return w.bytes(catalog);
}

// Three honest pages in a page tree that a careless walk never finishes or overflows its stack
// on: the first at the root, the second under a chain of `depth` nodes each with one kid, the
// third after a node whose kids name the root and the node itself again.
inline QByteArray crookedTreeDocument(int depth) {
    PdfWriter w;
    const int catalog = w.reserve();
    const int root = w.reserve();
    const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const auto page = [&](int number, int parent) {
        const int content = w.add(stream("", honestPage(number).content));
        return w.add("<< /Type /Page /Parent " + PdfWriter::ref(parent) + " /MediaBox [0 0 612 792] /Contents " +
                     PdfWriter::ref(content) + " /Resources << /Font << /F1 " + PdfWriter::ref(font) + " >> >> >>");
    };
    const int first = page(0, root);
    const int top = w.reserve();
    int parent = top;
    for (int level = 1; level < depth; ++level) {
        const int node = w.reserve();
        w.set(parent, "<< /Type /Pages /Parent " + PdfWriter::ref(parent == top ? root : parent - 1) + " /Kids [" +
                          PdfWriter::ref(node) + "] /Count 1 >>");
        parent = node;
    }
    const int deep = page(1, parent);
    w.set(parent, "<< /Type /Pages /Kids [" + PdfWriter::ref(deep) + "] /Count 1 >>");
    const int looping = w.reserve();
    w.set(looping, "<< /Type /Pages /Parent " + PdfWriter::ref(root) + " /Kids [" + PdfWriter::ref(root) + " " +
                       PdfWriter::ref(looping) + "] /Count 0 >>");
    const int last = page(2, root);
    w.set(root, "<< /Type /Pages /Kids [" + PdfWriter::ref(first) + " " + PdfWriter::ref(top) + " " +
                    PdfWriter::ref(looping) + " " + PdfWriter::ref(last) + "] /Count 3 >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + PdfWriter::ref(root) + " >>");
    return w.bytes(catalog);
}

} // namespace lumera::PDFTest
