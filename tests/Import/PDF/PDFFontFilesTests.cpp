#include "Import/PDF/PDFDocument.h"
#include "Import/PDF/PDFFontFiles.h"
#include "Import/PDF/PDFImporter.h"
#include "PDFTestDocuments.h"
#include "PDFTestFiles.h"
#include "PDFTestLines.h"

#include <QFile>
#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <map>
#include <set>
#include <string>

using namespace lumera;
using namespace lumera::PDFTest;

namespace {

QByteArray fixture(const QString& name) {
    QFile file(fixtures + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Program {
    bool filtered = false;
    std::string decoded;
};

// Every font program of the file by its object, read through qpdf: whether it is stored
// filtered, and what it decodes to.
std::map<std::string, Program> fontPrograms(const QByteArray& bytes) {
    QPDF qpdf;
    qpdf.setSuppressWarnings(true);
    qpdf.processMemoryFile("test.pdf", bytes.constData(), std::size_t(bytes.size()));
    std::map<std::string, Program> found;
    for (QPDFObjectHandle object : qpdf.getAllObjects()) {
        if (!object.isDictionary() || object.getKey("/Type").unparse() != "/FontDescriptor") continue;
        for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
            QPDFObjectHandle program = object.getKey(key);
            if (!program.isStream()) continue;
            const auto data = program.getStreamData(qpdf_dl_generalized);
            found[program.getObjGen().unparse()] = {
                !program.getDict().getKey("/Filter").isNull(),
                std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize())};
        }
    }
    return found;
}

QStringList pageTexts(const QByteArray& bytes) {
    const auto document = openDocument(bytes);
    if (!document) return {"unopened"};
    QStringList texts;
    for (int page = 0; page < document->pageCount(); ++page) texts << document->text(page).value_or("none");
    return texts;
}

// Typeset files whose pages share compressed font programs: TrueType subsets drawn by cairo,
// Type 1 programs from TeX.
TEST(PDFFontFiles, SharedProgramsAreStoredDecodedAndTheTextIsUnchanged) {
    for (const char* name : {"report.pdf", "typeset/latex-paper.pdf"}) {
        SCOPED_TRACE(name);
        const QByteArray original = fixture(QString::fromLatin1(name));
        ASSERT_FALSE(original.isEmpty());
        const QByteArray updated = PDFFontFiles::withSharedFontsDecoded(original);
        // An update appended: what came before stays as it was.
        ASSERT_GT(updated.size(), original.size());
        EXPECT_TRUE(updated.startsWith(original));

        const auto before = fontPrograms(original);
        const auto after = fontPrograms(updated);
        ASSERT_EQ(before.size(), after.size());
        int decoded = 0;
        for (const auto& [id, program] : before) {
            EXPECT_EQ(after.at(id).decoded, program.decoded) << id;
            decoded += program.filtered && !after.at(id).filtered;
        }
        EXPECT_GT(decoded, 0);
        EXPECT_EQ(pageTexts(updated), pageTexts(original));
        EXPECT_EQ(described(PDFImporter::blocks(*openDocument(updated), updated, false)),
                  described(PDFImporter::blocks(*openDocument(original), original, false)));
    }
}

// Where each object of the file now stands, by its number: 1 in the file, 2 in an object stream.
std::map<std::string, int> placesOf(QPDF& qpdf) {
    std::map<std::string, int> places;
    for (const auto& [id, entry] : qpdf.getXRefTable()) places[id.unparse()] = entry.getType();
    return places;
}

// The embedded fonts that two pages or more use, with the dictionaries they are read from.
std::set<std::string> sharedFontParts(QPDF& qpdf) {
    std::map<std::string, int> pages;
    std::map<std::string, std::set<std::string>> parts;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
        if (!fonts.isDictionary()) continue;
        for (const std::string& name : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(name);
            QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
            if (!font.isIndirect() || !descriptor.isDictionary()) continue;
            if (!descriptor.hasKey("/FontFile") && !descriptor.hasKey("/FontFile2") && !descriptor.hasKey("/FontFile3"))
                continue;
            const std::string id = font.getObjGen().unparse();
            ++pages[id];
            parts[id].insert(id);
            for (QPDFObjectHandle part : {descriptor, font.getKey("/Encoding"), font.getKey("/Widths")})
                if (part.isIndirect() && !part.isStream()) parts[id].insert(part.getObjGen().unparse());
        }
    }
    std::set<std::string> shared;
    for (const auto& [id, count] : pages)
        if (count >= 2) shared.insert(parts[id].begin(), parts[id].end());
    return shared;
}

// The text layer parses an object stream once and keeps it, where a font's dictionary, its
// encoding and its descriptor were parsed from the file again on every page that used it. The
// moved objects read as they did, nothing else changes, and a copy that lists the pages in an
// order of its own reads over the update as well.
TEST(PDFFontFiles, SharedFontsAreReadFromOneObjectStreamAndTheFileReadsAsBefore) {
    for (const char* name : {"report.pdf", "typeset/latex-paper.pdf", "typeset/groff-embedded.pdf"}) {
        SCOPED_TRACE(name);
        const QByteArray original = fixture(QString::fromLatin1(name));
        ASSERT_FALSE(original.isEmpty());
        const QByteArray updated = PDFFontFiles::withSharedFontsDecoded(original);
        ASSERT_TRUE(updated.startsWith(original));

        QPDF before, after;
        before.setSuppressWarnings(true);
        after.setSuppressWarnings(true);
        before.processMemoryFile("before.pdf", original.constData(), std::size_t(original.size()));
        after.processMemoryFile("after.pdf", updated.constData(), std::size_t(updated.size()));
        EXPECT_FALSE(after.anyWarnings());
        const std::set<std::string> shared = sharedFontParts(before);
        ASSERT_FALSE(shared.empty());
        const std::map<std::string, int> places = placesOf(after);
        for (const std::string& id : shared) EXPECT_EQ(places.at(id), 2) << id;
        for (QPDFObjectHandle object : before.getAllObjects()) {
            if (object.isStream()) continue;
            EXPECT_EQ(after.getObjectByObjGen(object.getObjGen()).unparseResolved(), object.unparseResolved())
                << object.getObjGen().unparse();
        }

        EXPECT_EQ(pageTexts(updated), pageTexts(original));
        const auto document = openDocument(updated);
        ASSERT_TRUE(document);
        std::vector<int> reversed;
        for (int page = document->pageCount(); page-- > 0;) reversed.push_back(page);
        const auto orders = document->pageOrders(updated, {reversed});
        ASSERT_EQ(orders.size(), 1u);
        auto opened = PDFDocument::open(updated, *document, orders.front());
        auto* copy = std::get_if<std::unique_ptr<PDFDocument>>(&opened);
        ASSERT_TRUE(copy);
        EXPECT_TRUE((*copy)->hasPageOrder());
        QStringList texts;
        for (int page = 0; page < (*copy)->pageCount(); ++page) texts << (*copy)->text(page).value_or("none");
        EXPECT_EQ(texts, pageTexts(original));
        EXPECT_EQ(described(PDFImporter::blocks(*document, updated, false)),
                  described(PDFImporter::blocks(*openDocument(original), original, false)));
    }
}

// A page's text through the pipeline's own reading of a file from its path, which decodes.
TEST(PDFFontFiles, TheImportOfAFileFromItsPathReadsAsBefore) {
    const QByteArray original = fixture("typeset/latex-paper.pdf");
    EXPECT_EQ(described(PDFImporter::blocks(fixtures + "typeset/latex-paper.pdf", false)),
              described(PDFImporter::blocks(*openDocument(original), original, false)));
}

// Nothing shared, nothing to decode, or nothing safe to append to: the bytes come back as they
// came.
TEST(PDFFontFiles, FilesItCannotOrNeedNotUpdateComeBackUnchanged) {
    QByteArray trailing = fixture("report.pdf");
    trailing += QByteArray(2048, ' '); // "startxref" no longer near the end: no plain ending
    const std::map<std::string, QByteArray> files{
        {"encrypted", fixture("locked.pdf")},
        {"one page", fixture("two-columns.pdf")},
        {"no font program", document({{textContent({"Plain Helvetica, which no file embeds."})},
                                      {textContent({"A second page of it."})}})},
        {"no PDF", QByteArray("not a PDF at all")},
        {"empty", QByteArray()},
        {"ending in padding", trailing},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PDFFontFiles::withSharedFontsDecoded(bytes), bytes);
    }
}

} // namespace
