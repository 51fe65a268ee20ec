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

#include <map>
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
