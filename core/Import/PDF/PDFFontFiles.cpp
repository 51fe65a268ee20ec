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
#include <string_view>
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

// The font programs of `font` (of a composite font, its descendant's); the Type 1 programs
// among them also in `type1`.
void programsOf(QPDFObjectHandle font, std::set<QPDFObjGen>& found, std::set<QPDFObjGen>& type1,
                bool descendant = false) {
    if (!font.isDictionary()) return;
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!descendant && descendants.isArray() && descendants.getArrayNItems() > 0)
        programsOf(descendants.getArrayItem(0), found, type1, true);
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (!descriptor.isDictionary()) return;
    for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
        QPDFObjectHandle program = descriptor.getKey(key);
        if (!program.isStream() || !program.isIndirect()) continue;
        found.insert(program.getObjGen());
        if (key == std::string_view("/FontFile")) type1.insert(program.getObjGen());
    }
}

// The length of a Type 1 program's clear part, up to and with "eexec" and its line end, when the
// program is stored as text (not in segments) and says where that part ends. The text layer reads
// only that part, for the font's name and its own encoding, yet it reads the whole program, its
// glyphs too, for every page: groff's fonts are 130 KB, and their clear part under 1 KB.
std::optional<std::size_t> clearPart(const Buffer& data, QPDFObjectHandle dictionary) {
    QPDFObjectHandle declared = dictionary.getKey("/Length1");
    if (!declared.isInteger() || declared.getIntValue() <= 0) return std::nullopt;
    const std::string_view program(reinterpret_cast<const char*>(data.getBuffer()), data.getSize());
    // This file keeps to C++17 in the fuzz tree: no starts_with.
    if (program.substr(0, 2) != "%!") return std::nullopt;
    const auto clear = std::min<std::size_t>(std::size_t(declared.getIntValue()), program.size());
    std::size_t end = program.substr(0, clear).rfind("eexec");
    if (end == std::string_view::npos || program.substr(0, end).rfind("currentfile") == std::string_view::npos)
        return std::nullopt;
    end += 5;
    while (end < program.size() && (program[end] == '\r' || program[end] == '\n')) ++end;
    // Nothing to gain from a program that is all clear.
    if (end >= program.size()) return std::nullopt;
    return end;
}

QByteArray unparsed(QPDFObjectHandle object) {
    return QByteArray::fromStdString(object.unparse());
}

// The indirect objects, streams aside, that the text layer reads a font from: the font's own
// dictionary, its encoding, widths and descriptor, a composite font's descendant. Each is
// parsed from the file again for every page that uses the font, which cost as much as
// building the fonts did.
void partsOf(QPDFObjectHandle object, std::set<QPDFObjGen>& found, int depth) {
    if (object.isIndirect()) {
        if (object.isStream() || !found.insert(object.getObjGen()).second) return;
    }
    if (depth == 0) return;
    if (object.isDictionary()) {
        for (const std::string& key : object.getKeys()) partsOf(object.getKey(key), found, depth - 1);
    } else if (object.isArray()) {
        for (int i = 0; i < object.getArrayNItems(); ++i) partsOf(object.getArrayItem(i), found, depth - 1);
    }
}

// How deep a font's parts are followed: the font, its descendant and their descriptors.
constexpr int partsDepth = 4;
// The objects moved into the object stream add at most this much.
constexpr std::size_t mostMovedBytes = std::size_t(4) << 20;

// A cross-reference stream's entry: `type` 1 an object at `first` bytes into the file with
// generation `second`, type 2 the `second`th object of object stream `first`.
struct Entry {
    int type;
    long long first;
    int second;
};

void appendBigEndian(QByteArray& into, unsigned long long value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) into += char((value >> shift) & 0xFF);
}

QByteArray decoded(const QByteArray& bytes, bool& outlinesLeftOut,
                   const std::function<std::optional<std::size_t>()>& objectCount) {
    QPDF qpdf;
    qpdf.setSuppressWarnings(true);
    qpdf.processMemoryFile("document.pdf", bytes.constData(), std::size_t(bytes.size()));
    if (qpdf.isEncrypted() || qpdf.anyWarnings()) return bytes;
    // Pages that share a resource dictionary (as inherited from the tree) share its fonts.
    std::map<QPDFObjGen, int> pagesUsing, pagesUsingFont;
    std::map<QPDFObjGen, std::set<QPDFObjGen>> programsOfResources, fontsOfResources;
    std::map<QPDFObjGen, QPDFObjectHandle> fontsFound;
    std::set<QPDFObjGen> type1;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        if (!resources.isDictionary()) continue;
        QPDFObjectHandle fonts = resources.getKey("/Font");
        if (!fonts.isDictionary()) continue;
        std::set<QPDFObjGen> programs, embedded;
        if (fonts.isIndirect() && programsOfResources.count(fonts.getObjGen())) {
            programs = programsOfResources[fonts.getObjGen()];
            embedded = fontsOfResources[fonts.getObjGen()];
        } else {
            for (const std::string& name : fonts.getKeys()) {
                QPDFObjectHandle font = fonts.getKey(name);
                std::set<QPDFObjGen> own;
                programsOf(font, own, type1);
                if (!own.empty() && font.isIndirect() && font.isDictionary()) {
                    embedded.insert(font.getObjGen());
                    fontsFound.emplace(font.getObjGen(), font);
                }
                programs.insert(own.begin(), own.end());
            }
            if (fonts.isIndirect()) {
                programsOfResources[fonts.getObjGen()] = programs;
                fontsOfResources[fonts.getObjGen()] = embedded;
            }
        }
        for (const QPDFObjGen& program : programs) ++pagesUsing[program];
        for (const QPDFObjGen& font : embedded) ++pagesUsingFont[font];
    }
    if (qpdf.anyWarnings()) return bytes;

    std::map<int, Entry> entries;
    QByteArray updated;
    const auto begin = [&](std::size_t more) {
        if (!updated.isEmpty()) return;
        updated.reserve(bytes.size() + qsizetype(more) * 2);
        updated = bytes;
        if (!updated.endsWith('\n')) updated += '\n';
    };
    std::vector<QPDFObjGen> programsDecoded;
    std::size_t added = 0;
    for (const auto& [id, pages] : pagesUsing) {
        if (pages < 2) continue;
        QPDFObjectHandle program = qpdf.getObjectByObjGen(id);
        QPDFObjectHandle dictionary = program.getDict();
        const bool filtered = !dictionary.getKey("/Filter").isNull();
        if (!filtered && !type1.count(id)) continue;
        std::shared_ptr<Buffer> data;
        try {
            data = program.getStreamData(qpdf_dl_generalized);
        } catch (const std::exception&) {
            continue; // a filter qpdf cannot undo: left for the text layer as it is
        }
        const std::optional<std::size_t> clear = type1.count(id) ? clearPart(*data, dictionary) : std::nullopt;
        if (!filtered && !clear) continue;
        const std::size_t kept = clear.value_or(data->getSize());
        if (added + kept > mostDecodedBytes) break;
        added += kept;
        begin(kept);
        entries[id.getObj()] = {1, updated.size(), id.getGen()};
        programsDecoded.push_back(id);
        if (clear) outlinesLeftOut = true;
        updated += QByteArray::number(id.getObj()) + ' ' + QByteArray::number(id.getGen()) + " obj\n<<";
        for (const std::string& key : dictionary.getKeys()) {
            if (key == "/Filter" || key == "/DecodeParms" || key == "/Length" || key == "/DL") continue;
            if (clear && (key == "/Length1" || key == "/Length2" || key == "/Length3")) continue;
            updated += ' ' + unparsed(QPDFObjectHandle::newName(key)) + ' ' + unparsed(dictionary.getKey(key));
        }
        if (clear) updated += " /Length1 " + QByteArray::number(qulonglong(kept)) + " /Length2 0 /Length3 0";
        updated += " /Length " + QByteArray::number(qulonglong(kept)) + " >>\nstream\n";
        updated.append(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(kept));
        updated += "\nendstream\nendobj\n";
    }

    // The shared fonts' parts go into one object stream, which the text layer parses once and
    // keeps: only objects of generation 0 may stand there.
    std::set<QPDFObjGen> parts;
    for (const auto& [id, pages] : pagesUsingFont)
        if (pages >= 2) partsOf(fontsFound.at(id), parts, partsDepth);
    std::vector<std::pair<QPDFObjGen, QByteArray>> moved;
    std::size_t movedBytes = 0;
    for (const QPDFObjGen& id : parts) {
        if (id.getGen() != 0 || entries.count(id.getObj())) continue;
        QByteArray text = QByteArray::fromStdString(qpdf.getObjectByObjGen(id).unparseResolved());
        if (movedBytes + std::size_t(text.size()) > mostMovedBytes || moved.size() >= 0xFFFF) break;
        movedBytes += std::size_t(text.size());
        moved.emplace_back(id, std::move(text));
    }
    if (programsDecoded.empty() && moved.empty()) return bytes;

    const std::optional<qsizetype> previous = lastSection(bytes);
    if (!previous) return bytes;
    QPDFObjectHandle trailer = qpdf.getTrailer();
    long long size = trailer.getKey("/Size").isInteger() ? trailer.getKey("/Size").getIntValue() : 0;
    std::optional<std::size_t> counted = objectCount ? objectCount() : std::nullopt;
    if (!counted) counted = qpdf.getObjectCount();
    size = std::max<long long>(size, static_cast<long long>(*counted) + 1);
    for (const auto& [number, entry] : entries) size = std::max<long long>(size, number + 1);
    if (size + 2 > 0x7FFFFFFF) return bytes;
    begin(movedBytes);
    if (!moved.empty()) {
        const int stream = int(size++);
        QByteArray offsets, objects;
        for (std::size_t k = 0; k < moved.size(); ++k) {
            offsets += QByteArray::number(moved[k].first.getObj()) + ' ' + QByteArray::number(objects.size()) + ' ';
            objects += moved[k].second + '\n';
            entries[moved[k].first.getObj()] = {2, stream, int(k)};
        }
        offsets += '\n';
        entries[stream] = {1, updated.size(), 0};
        updated += QByteArray::number(stream) + " 0 obj\n<< /Type /ObjStm /N " + QByteArray::number(qulonglong(moved.size())) +
                   " /First " + QByteArray::number(offsets.size()) + " /Length " +
                   QByteArray::number(offsets.size() + objects.size()) + " >>\nstream\n" + offsets + objects +
                   "\nendstream\nendobj\n";
    }
    // A cross-reference stream, as an object stream's entries need.
    const int section = int(size++);
    const qsizetype sectionAt = updated.size();
    entries[section] = {1, sectionAt, 0};
    QByteArray index, rows;
    for (auto run = entries.begin(); run != entries.end();) {
        auto end = run;
        int count = 0;
        while (end != entries.end() && end->first == run->first + count) ++end, ++count;
        index += QByteArray::number(run->first) + ' ' + QByteArray::number(count) + ' ';
        for (; run != end; ++run) {
            rows += char(run->second.type);
            appendBigEndian(rows, qulonglong(run->second.first), 4);
            appendBigEndian(rows, qulonglong(run->second.second), 2);
        }
    }
    updated += QByteArray::number(section) + " 0 obj\n<< /Type /XRef /Size " + QByteArray::number(size) +
               " /W [1 4 2] /Index [" + index + "] /Root " + unparsed(trailer.getKey("/Root"));
    for (const char* key : {"/Info", "/ID"})
        if (!trailer.getKey(key).isNull()) updated += QByteArray(" ") + key + ' ' + unparsed(trailer.getKey(key));
    updated += " /Prev " + QByteArray::number(qlonglong(*previous)) + " /Length " + QByteArray::number(rows.size()) +
               " >>\nstream\n" + rows + "\nendstream\nendobj\nstartxref\n" + QByteArray::number(qlonglong(sectionAt)) +
               "\n%%EOF\n";

    // The update reads back as written, or the file stays as it came.
    QPDF check;
    check.setSuppressWarnings(true);
    check.processMemoryFile("document.pdf", updated.constData(), std::size_t(updated.size()));
    for (const QPDFObjGen& id : programsDecoded)
        if (!check.getObjectByObjGen(id).isStream() ||
            !check.getObjectByObjGen(id).getDict().getKey("/Filter").isNull())
            return bytes;
    for (const auto& [id, text] : moved)
        if (QByteArray::fromStdString(check.getObjectByObjGen(id).unparseResolved()) != text) return bytes;
    if (check.anyWarnings()) return bytes;
    return updated;
}

} // namespace

QByteArray withSharedFontsDecoded(const QByteArray& bytes, bool* outlinesLeftOut,
                                  const std::function<std::optional<std::size_t>()>& objectCount) {
    bool leftOut = false;
    QByteArray made = bytes;
    try {
        made = decoded(bytes, leftOut, objectCount);
    } catch (const std::exception&) {
    }
    // An update given up on the way leaves the bytes as they came, and never shorter.
    if (outlinesLeftOut) *outlinesLeftOut = leftOut && made.size() != bytes.size();
    return made;
}

} // namespace lumera::PDFFontFiles
