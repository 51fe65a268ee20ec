// Importing a word-processor file of about 1 MB on one core, against the bare XML parse of
// its main part. Targets: under 300 ms for the import, and under 3 times the bare parse.
// Prints the best of seven runs of each, then the peak memory of importing an 8 MB main part
// beside that of its bare parse (goal: no more than the parse and the blocks kept).

#include "BenchSupport.h"
#include "Import/DocxImporter.h"
#include "Import/OfficeContainer.h"
#include "Import/OfficePackage.h"
#include "Import/XmlPull.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>
#include <zip.h>

using namespace lumera;

namespace {

const char* const words[] = {"reading", "river", "the",     "of",      "and",     "light",
                             "house",   "stone", "quietly", "north",   "because", "garden",
                             "window",  "slow",  "measure", "letters", "evening", "thought"};

std::string sentence(int seed, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += words[(seed * 7 + i * 13) % std::size(words)];
        text += i + 1 < length ? " " : ".";
    }
    return text;
}

std::string runXml(const std::string& text, const std::string& properties = "") {
    return "<w:r>" + (properties.empty() ? "" : "<w:rPr>" + properties + "</w:rPr>") +
           "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// A body the way a word processor writes it: styled headings, paragraphs of several runs
// with direct formatting and links, numbered lists and a table now and then.
std::string body(std::size_t bytes) {
    std::string xml;
    for (int i = 0; xml.size() < bytes; ++i) {
        if (i % 25 == 0)
            xml += "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>" + runXml(sentence(i, 4)) +
                   "</w:p>";
        if (i % 9 == 0)
            xml += "<w:p><w:pPr><w:pStyle w:val=\"ListParagraph\"/><w:numPr><w:ilvl w:val=\"0\"/>"
                   "<w:numId w:val=\"1\"/></w:numPr></w:pPr>" +
                   runXml(sentence(i + 1, 10)) + "</w:p>";
        if (i % 40 == 0) {
            xml += "<w:tbl>";
            for (int row = 0; row < 4; ++row) {
                xml += "<w:tr>";
                for (int cell = 0; cell < 3; ++cell)
                    xml += "<w:tc><w:p>" + runXml(sentence(row + cell, 3)) + "</w:p></w:tc>";
                xml += "</w:tr>";
            }
            xml += "</w:tbl>";
        }
        xml +=
            "<w:p><w:pPr><w:spacing w:after=\"120\"/></w:pPr>" +
            runXml(sentence(i, 18) + " ", "<w:rFonts w:ascii=\"Calibri\"/><w:sz w:val=\"22\"/>") +
            runXml(sentence(i + 2, 3) + " ", "<w:b/><w:sz w:val=\"22\"/>") +
            "<w:hyperlink r:id=\"rId9\">" +
            runXml(sentence(i + 3, 2), "<w:rStyle w:val=\"Hyperlink\"/>") + "</w:hyperlink>" +
            runXml(" " + sentence(i + 4, 14), "<w:i/><w:sz w:val=\"22\"/>") + "</w:p>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<w:body>" +
           xml + "<w:sectPr/></w:body></w:document>";
}

// Every part extracted and held in memory: the read without extraction, which takes the same
// roads as the import (styles make the headings).
struct MemoryParts : Container {
    std::map<QString, QByteArray> parts;
    std::optional<QByteArray> data(const QString& path) const override {
        const auto part = parts.find(path);
        if (part == parts.end()) return std::nullopt;
        return part->second;
    }
};

void add(zip_t* archive, const char* name, const std::string& bytes) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
}

} // namespace

int main() {
    QTemporaryDir folder;
    const QString path = folder.filePath("bench.docx");
    const std::string main = body(1'000'000);
    const std::string styles =
        "<w:styles xmlns:w=\"w\"><w:style w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn "
        "w:val=\"Normal\"/></w:style>"
        "<w:style w:styleId=\"ListParagraph\"><w:name w:val=\"List Paragraph\"/><w:basedOn "
        "w:val=\"Normal\"/></w:style>"
        "<w:style w:styleId=\"Hyperlink\"><w:name w:val=\"Hyperlink\"/></w:style></w:styles>";
    const std::string numbering =
        "<w:numbering xmlns:w=\"w\"><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\">"
        "<w:numFmt w:val=\"decimal\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\">"
        "<w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
    const std::string rels = "<Relationships><Relationship Id=\"rId9\" "
                             "Target=\"https://example.test/\"/></Relationships>";
    int error = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    add(archive, "word/document.xml", main);
    add(archive, "word/styles.xml", styles);
    add(archive, "word/numbering.xml", numbering);
    add(archive, "word/_rels/document.xml.rels", rels);
    zip_close(archive);

    std::size_t blocks = 0;
    const double import = bench::bestSeconds(
        [&] { blocks = DOCXImporter::document(path, [] { return Date(0); }).blocks.size(); });
    // The bare parse: the main part's bytes, already extracted, parsed by pugixml alone.
    const auto bytes = ZipContainer::open(path)->data("word/document.xml");
    const double parse = bench::bestSeconds([&] {
        pugi::xml_document document;
        document.load_buffer(bytes->constData(), std::size_t(bytes->size()));
    });
    const auto container = ZipContainer::open(path);
    const double extract = bench::bestSeconds([&] { container->data("word/document.xml"); });
    const double xml =
        bench::bestSeconds([&] { OfficePackage::xml(*container, "word/document.xml"); });
    MemoryParts memory;
    for (const char* part : {"word/document.xml", "word/styles.xml", "word/numbering.xml",
                             "word/_rels/document.xml.rels"})
        memory.parts[QString::fromUtf8(part)] = *container->data(QString::fromUtf8(part));
    const double read = bench::bestSeconds([&] { DOCXImporter::read(memory, "bench.docx"); });
    // The body reader's own floor: every token pulled, nothing done with them.
    const double pull = bench::bestSeconds([&] {
        XmlPull tokens(std::string_view(bytes->constData(), std::size_t(bytes->size())));
        while (tokens.next() != XmlPull::Token::done) {
        }
    });
    std::printf("main part %.2f MB, %zu blocks\n", double(main.size()) / 1e6, blocks);
    std::printf("  extract   %.1f ms\n", extract * 1e3);
    std::printf("  + decode and parse %.1f ms\n", xml * 1e3);
    std::printf("  read from memory %.1f ms\n", read * 1e3);
    std::printf("  tokens alone %.1f ms\n", pull * 1e3);
    std::printf("import      %.1f ms (target < 300 ms)\n", import * 1e3);
    std::printf("bare parse  %.1f ms\n", parse * 1e3);
    std::printf("ratio       %.2f (goal < 3)\n", import / parse);

    // Memory on a larger file, where the program's own pages do not blur the figures.
    const QString large = folder.filePath("large.docx");
    const std::string largeMain = body(8'000'000);
    archive = zip_open(large.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    add(archive, "word/document.xml", largeMain);
    add(archive, "word/styles.xml", styles);
    add(archive, "word/numbering.xml", numbering);
    add(archive, "word/_rels/document.xml.rels", rels);
    zip_close(archive);
    std::vector<Block> kept;
    const bench::Memory imported = bench::memoryOf(
        [&] { kept = DOCXImporter::document(large, [] { return Date(0); }).blocks.take(); });
    const auto largeBytes = ZipContainer::open(large)->data("word/document.xml");
    const bench::Memory parsed = bench::memoryOf([&] {
        pugi::xml_document document;
        document.load_buffer(largeBytes->constData(), std::size_t(largeBytes->size()));
    });
    std::printf("import with a main part of %.0f MB: peak %.0f MB, blocks kept %.0f MB\n",
                double(largeMain.size()) / 1e6, bench::megabytes(imported.peak),
                bench::megabytes(imported.held));
    std::printf("bare parse of the same part: peak %.0f MB; import peak / (parse peak + blocks) "
                "%.2f (goal at most 1)\n",
                bench::megabytes(parsed.peak),
                double(imported.peak) / double(std::max(1L, parsed.peak + imported.held)));
    return 0;
}
