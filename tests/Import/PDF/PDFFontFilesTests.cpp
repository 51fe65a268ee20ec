#include "Import/PDF/PDFDocument.h"
#include "Import/PDF/PDFFontFiles.h"
#include "Import/PDF/PDFImporter.h"
#include "PDFTestDocuments.h"
#include "PDFTestFiles.h"
#include "PDFTestLines.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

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
    bool type1 = false; // named by the descriptor's /FontFile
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
                !program.getDict().getKey("/Filter").isNull(), key == std::string("/FontFile"),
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
// Type 1 programs from TeX and from groff. A Type 1 program keeps only its clear part, which
// ends where its glyphs begin: the text reads as before, and the bytes say they no longer draw.
TEST(PDFFontFiles, SharedProgramsAreStoredDecodedAndTheTextIsUnchanged) {
    struct Case {
        const char* name;
        bool type1;
    };
    for (const Case& c : {Case{"report.pdf", false}, Case{"typeset/latex-paper.pdf", true},
                          Case{"typeset/groff-embedded.pdf", true}}) {
        SCOPED_TRACE(c.name);
        const QByteArray original = fixture(QString::fromLatin1(c.name));
        ASSERT_FALSE(original.isEmpty());
        bool outlinesLeftOut = !c.type1;
        const QByteArray updated = PDFFontFiles::withSharedFontsDecoded(original, &outlinesLeftOut);
        // An update appended: what came before stays as it was.
        ASSERT_GT(updated.size(), original.size());
        EXPECT_TRUE(updated.startsWith(original));
        EXPECT_EQ(outlinesLeftOut, c.type1);
        // The objects counted on another copy, one that walked the pages, number the update alike.
        const std::unique_ptr<PDFPageObjects> walked = PDFPageObjects::walked(original);
        ASSERT_TRUE(walked);
        ASSERT_TRUE(walked->objectCount());
        EXPECT_EQ(PDFFontFiles::withSharedFontsDecoded(original, nullptr, [&] { return walked->objectCount(); }),
                  updated);

        const auto before = fontPrograms(original);
        const auto after = fontPrograms(updated);
        ASSERT_EQ(before.size(), after.size());
        int decoded = 0, cut = 0;
        for (const auto& [id, program] : before) {
            const std::string& now = after.at(id).decoded;
            decoded += program.filtered && !after.at(id).filtered;
            if (now == program.decoded) continue;
            // Only a Type 1 program changes, and only by losing what follows its clear part.
            EXPECT_TRUE(program.type1) << id;
            EXPECT_TRUE(program.decoded.starts_with(now)) << id;
            EXPECT_NE(now.find("eexec"), std::string::npos) << id;
            EXPECT_LT(now.size(), program.decoded.size() / 4) << id;
            ++cut;
        }
        EXPECT_GT(decoded, 0);
        EXPECT_EQ(cut > 0, c.type1);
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

// groff's book with a page after it that is a picture of prose under a caption set in the
// book's own Type 1 font: the caption is the page's whole text layer.
QByteArray bookWithCaptionedPicture(const QByteArray& caption) {
    const QByteArray book = fixture("typeset/groff-embedded.pdf"), report = fixture("report.pdf");
    QPDF into, from;
    into.setSuppressWarnings(true);
    from.setSuppressWarnings(true);
    into.processMemoryFile("book.pdf", book.constData(), std::size_t(book.size()));
    from.processMemoryFile("report.pdf", report.constData(), std::size_t(report.size()));
    QPDFPageDocumentHelper pages(into);
    QPDFObjectHandle fonts = pages.getAllPages().front().getAttribute("/Resources", false).getKey("/Font");
    QPDFObjectHandle font = fonts.getKey(fonts.getKeys().begin()->c_str());
    // The report's third page is a scan of a page of prose, drawn over the whole page.
    const auto scans = QPDFPageDocumentHelper(from).getAllPages().at(2).getImages();
    QPDFObjectHandle scan = into.copyForeignObject(scans.begin()->second);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", QPDFObjectHandle::newDictionary());
    resources.getKey("/Font").replaceKey("/Caption", font);
    resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    resources.getKey("/XObject").replaceKey("/Scan", scan);
    const std::string drawn = "q 612 0 0 792 0 0 cm /Scan Do Q BT /Caption 14 Tf 72 24 Td (" + caption.toStdString() +
                              ") Tj ET";
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    dictionary.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 612 792]"));
    dictionary.replaceKey("/Resources", resources);
    dictionary.replaceKey("/Contents", QPDFObjectHandle::newStream(&into, drawn));
    QPDFPageObjectHelper page(into.makeIndirectObject(dictionary));
    pages.addPage(page, false);
    QPDFWriter writer(into);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> written(writer.getBufferSharedPointer());
    return QByteArray(reinterpret_cast<const char*>(written->getBuffer()), qsizetype(written->getSize()));
}

// The bytes the text layer reads no longer draw the glyphs of the shared Type 1 font, so a page
// recognised from a picture is drawn from the file: its caption, drawn in that font, must be read
// on the drawing for the recognised lines to count as the page's.
TEST(PDFFontFiles, PagesToRecogniseAreDrawnWithTheFontsTheTextLayerReadsOnlyInPart) {
    const QByteArray caption = "Tide gauge by the old pier";
    const QByteArray bytes = bookWithCaptionedPicture(caption);
    bool outlinesLeftOut = false;
    PDFFontFiles::withSharedFontsDecoded(bytes, &outlinesLeftOut);
    ASSERT_TRUE(outlinesLeftOut);
    const auto document = openDocument(bytes);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 4);
    ASSERT_EQ(document->text(3).value_or("").trimmed(), QString::fromLatin1(caption));

    QTemporaryDir dir;
    const QString path = writtenTo(dir, "book.pdf", bytes);
    const QString read = described(PDFImporter::blocks(path, true)).join('\n');
    EXPECT_TRUE(read.contains("lighthouse keeper")) << read.toStdString();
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
