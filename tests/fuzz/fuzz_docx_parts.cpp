// The XML parts of a DOCX package, each cut from the input at each record separator (0x1E), in a
// package held in memory: the main document, then styles, numbering, relationships, footnotes,
// endnotes and core properties.
#include "FuzzImport.h"
#include "Import/DocxImporter.h"
#include "Import/DocxTestSupport.h"

#include <array>
#include <map>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > lumera::fuzz::maxInput) return 0;
    static const std::array<QString, 7> paths{"word/document.xml",  "word/styles.xml",
                                              "word/numbering.xml", "word/_rels/document.xml.rels",
                                              "word/footnotes.xml", "word/endnotes.xml",
                                              "docProps/core.xml"};
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> pieces = input.split('\x1e');
    std::map<QString, QByteArray> parts;
    for (std::size_t i = 0; i < paths.size() && i < std::size_t(pieces.size()); ++i)
        parts[paths[i]] = pieces[qsizetype(i)];
    try {
        lumera::fuzz::readThrough(
            lumera::DOCXImporter::read(lumera::test::MemoryContainer(std::move(parts)), "f.docx")
                .blocks);
    } catch (const lumera::ImportError&) {
    }
    return 0;
}
