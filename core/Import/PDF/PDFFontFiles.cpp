#include "Import/PDF/PDFFontFiles.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumera::PDFFontFiles {

namespace {

// Decoded font programs add at most this much to the bytes held.
constexpr std::size_t mostDecodedBytes = std::size_t(64) << 20;
// "startxref" stands this close to the file's end in a file that ends as it should.
constexpr qsizetype tailBytes = 1024;

// Past the run of characters from `at` on that `kind` takes.
qsizetype past(const QByteArray& bytes, qsizetype at, int (*kind)(int)) {
    while (at < bytes.size() && kind(static_cast<unsigned char>(bytes[at]))) ++at;
    return at;
}

// Where the file's last cross-reference section starts, a table or a stream ("N G obj"), when
// the file ends as it should.
std::optional<qsizetype> lastSection(const QByteArray& bytes) {
    const qsizetype at = bytes.lastIndexOf("startxref");
    if (at < 0 || at < bytes.size() - tailBytes) return std::nullopt;
    const qsizetype digits = past(bytes, at + qsizetype(sizeof "startxref") - 1, std::isspace);
    bool ok = false;
    const qsizetype section = bytes.mid(digits, past(bytes, digits, std::isdigit) - digits).toLongLong(&ok);
    if (!ok || section <= 0 || section >= at) return std::nullopt;
    if (bytes.mid(section, 4) == "xref") return section;
    qsizetype word = section;
    for (int number = 0; number < 2; ++number) {
        const qsizetype spaces = past(bytes, word, std::isdigit);
        const qsizetype next = past(bytes, spaces, std::isspace);
        if (spaces == word || next == spaces) return std::nullopt;
        word = next;
    }
    if (bytes.mid(word, 3) == "obj") return section;
    return std::nullopt;
}

// The font programs of `font` (of a composite font, its descendant's).
void programsOf(QPDFObjectHandle font, std::set<QPDFObjGen>& found, bool descendant = false) {
    if (!font.isDictionary()) return;
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!descendant && descendants.isArray() && descendants.getArrayNItems() > 0)
        programsOf(descendants.getArrayItem(0), found, true);
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (!descriptor.isDictionary()) return;
    for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
        QPDFObjectHandle program = descriptor.getKey(key);
        if (program.isStream() && program.isIndirect()) found.insert(program.getObjGen());
    }
}

QByteArray unparsed(QPDFObjectHandle object) {
    return QByteArray::fromStdString(object.unparse());
}

QByteArray decoded(const QByteArray& bytes) {
    QPDF qpdf;
    qpdf.setSuppressWarnings(true);
    qpdf.processMemoryFile("document.pdf", bytes.constData(), std::size_t(bytes.size()));
    if (qpdf.isEncrypted() || qpdf.anyWarnings()) return bytes;
    // Pages that share a resource dictionary (as inherited from the tree) share its fonts.
    std::map<QPDFObjGen, int> pagesUsing;
    std::set<QPDFObjGen> seenResources;
    std::map<QPDFObjGen, std::set<QPDFObjGen>> programsOfResources;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        if (!resources.isDictionary()) continue;
        QPDFObjectHandle fonts = resources.getKey("/Font");
        if (!fonts.isDictionary()) continue;
        std::set<QPDFObjGen> programs;
        if (fonts.isIndirect() && programsOfResources.count(fonts.getObjGen())) {
            programs = programsOfResources[fonts.getObjGen()];
        } else {
            for (const std::string& name : fonts.getKeys()) programsOf(fonts.getKey(name), programs);
            if (fonts.isIndirect()) programsOfResources[fonts.getObjGen()] = programs;
        }
        for (const QPDFObjGen& program : programs) ++pagesUsing[program];
    }
    if (qpdf.anyWarnings()) return bytes;

    struct Replaced {
        QPDFObjGen id;
        qsizetype offset;
    };
    std::vector<Replaced> replaced;
    QByteArray updated;
    std::size_t added = 0;
    for (const auto& [id, pages] : pagesUsing) {
        if (pages < 2) continue;
        QPDFObjectHandle program = qpdf.getObjectByObjGen(id);
        QPDFObjectHandle dictionary = program.getDict();
        if (dictionary.getKey("/Filter").isNull()) continue;
        std::shared_ptr<Buffer> data;
        try {
            data = program.getStreamData(qpdf_dl_generalized);
        } catch (const std::exception&) {
            continue; // a filter qpdf cannot undo: left for the text layer as it is
        }
        if (added + data->getSize() > mostDecodedBytes) break;
        added += data->getSize();
        if (updated.isEmpty()) {
            updated.reserve(bytes.size() + qsizetype(data->getSize()) * 2);
            updated = bytes;
            if (!updated.endsWith('\n')) updated += '\n';
        }
        replaced.push_back({id, updated.size()});
        updated += QByteArray::number(id.getObj()) + ' ' + QByteArray::number(id.getGen()) + " obj\n<<";
        for (const std::string& key : dictionary.getKeys()) {
            if (key == "/Filter" || key == "/DecodeParms" || key == "/Length" || key == "/DL") continue;
            updated += ' ' + unparsed(QPDFObjectHandle::newName(key)) + ' ' + unparsed(dictionary.getKey(key));
        }
        updated += " /Length " + QByteArray::number(qulonglong(data->getSize())) + " >>\nstream\n";
        updated.append(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
        updated += "\nendstream\nendobj\n";
    }
    if (replaced.empty()) return bytes;

    const std::optional<qsizetype> previous = lastSection(bytes);
    if (!previous) return bytes;
    QPDFObjectHandle trailer = qpdf.getTrailer();
    long long size = trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValue() : 0;
    for (const Replaced& object : replaced) size = std::max<long long>(size, object.id.getObj() + 1);
    const qsizetype table = updated.size();
    updated += "xref\n";
    char entry[32];
    for (const Replaced& object : replaced) {
        std::snprintf(entry, sizeof entry, "%d 1\n%010lld %05d n \n", object.id.getObj(),
                      static_cast<long long>(object.offset), object.id.getGen());
        updated += entry;
    }
    updated += "trailer\n<< /Size " + QByteArray::number(size) + " /Root " + unparsed(trailer.getKey("/Root"));
    for (const char* key : {"/Info", "/ID"})
        if (!trailer.getKey(key).isNull()) updated += QByteArray(" ") + key + ' ' + unparsed(trailer.getKey(key));
    updated += " /Prev " + QByteArray::number(qlonglong(*previous)) + " >>\nstartxref\n" +
               QByteArray::number(qlonglong(table)) + "\n%%EOF\n";

    // The update reads back as written, or the file stays as it came.
    QPDF check;
    check.setSuppressWarnings(true);
    check.processMemoryFile("document.pdf", updated.constData(), std::size_t(updated.size()));
    for (const Replaced& object : replaced)
        if (!check.getObjectByObjGen(object.id).isStream() ||
            !check.getObjectByObjGen(object.id).getDict().getKey("/Filter").isNull())
            return bytes;
    if (check.anyWarnings()) return bytes;
    return updated;
}

} // namespace

QByteArray withSharedFontsDecoded(const QByteArray& bytes) {
    try {
        return decoded(bytes);
    } catch (const std::exception&) {
        return bytes;
    }
}

} // namespace lumera::PDFFontFiles
