/*
 * Builds Office packages from strings for the importer tests, either in memory or as ZIP files on
 * disk. para(), wordRun() and styled() make body markup, the functions ending in Xml wrap such
 * markup in a root element with its namespaces, and package() gathers the results into Parts.
 * memory() then turns Parts into a container, or writeZip() writes them to a file. Text is pasted
 * in without escaping or checks, so callers can pass entities, CDATA or broken XML on purpose, and
 * must escape "<" and "&" themselves when they mean them as text.
 */
#pragma once

#include "Import/OfficeContainer.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

namespace lumera::test {

// Parts of a package in archive order: path, bytes.
using Parts = std::vector<std::pair<std::string, std::string>>;

// A package held in memory.
class MemoryContainer : public Container {
public:
    explicit MemoryContainer(std::map<QString, QByteArray> parts) : parts(std::move(parts)) {}
    std::optional<QByteArray> data(const QString& path) const override {
        // The lookup is exact, including case and any leading slash. A part that is there but
        // empty gives an empty array, which differs from the nullopt for a part that is absent.
        const auto found = parts.find(path);
        if (found == parts.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<QString, QByteArray> parts;
};

// Writes a ZIP archive the way a word processor does: deflated parts, in the given order.
// A name ending in "/" is written as a directory.
inline void writeZip(const QString& path, const Parts& parts, bool store = false) {
    int error = 0;
    // ZIP_TRUNCATE drops whatever an existing file held, so the archive contains just the given
    // parts.
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open failed");
    for (const auto& [name, bytes] : parts) {
        if (!name.empty() && name.back() == '/') {
            zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The last argument of 0 leaves the bytes in the caller's hands: libzip neither copies nor
        // frees them. They are read when the archive is closed, so `parts` must stay alive and
        // unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // ZIP_FL_OVERWRITE off: a second entry of one name needs a distinct name at first.
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // The archive takes over the source when the add succeeds; after a failure it still
        // belongs to this function and has to be freed here.
        if (index < 0) {
            zip_source_free(source);
            throw std::runtime_error(std::string("zip_file_add failed: ") + name);
        }
        zip_set_file_compression(archive, zip_uint64_t(index),
                                 store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // Compression and writing happen in zip_close, so problems with the data or the disk show up
    // here and not in the loop.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read");
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write");
    file.write(bytes);
}

// Each piece but the last ends in a space, because adjacent literals are joined with nothing
// between them. Callers add the space before and the ">" after.
inline const char* const wordNamespaces =
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")";

inline std::string xmlHead() {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "\n";
}

// A main part around body content.
inline std::string documentXml(const std::string& body) {
    // The section properties come last in the body, where Word puts them, and must not turn into a
    // block.
    return xmlHead() + "<w:document " + wordNamespaces + "><w:body>" + body +
           R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840"/></w:sectPr></w:body></w:document>)";
}

inline std::string stylesXml(const std::string& styles) {
    return xmlHead() + "<w:styles " + wordNamespaces + ">" + styles + "</w:styles>";
}

inline std::string numberingXml(const std::string& numbering) {
    return xmlHead() + "<w:numbering " + wordNamespaces + ">" + numbering + "</w:numbering>";
}

inline std::string notesXml(const std::string& element, const std::string& notes) {
    // The root is the element name plus "s", so "footnote" gives w:footnotes. A separator note
    // with id -1 comes first, as in Word's own files, so a reader that took notes by position and
    // not by id would pick the wrong one.
    return xmlHead() + "<w:" + element + "s " + wordNamespaces + ">" + "<w:" + element +
           R"( w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:)" + element +
           ">" + notes + "</w:" + element + "s>";
}

inline std::string relsXml(const std::string& relationships) {
    return xmlHead() +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
           relationships + "</Relationships>";
}

inline std::string packageRels(const std::string& target = "word/document.xml") {
    return relsXml(
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")" +
        target + R"("/>)");
}

inline std::string contentTypes() {
    return xmlHead() +
           R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
           R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
           R"(<Default Extension="xml" ContentType="application/xml"/></Types>)";
}

// A plain paragraph: <w:p><w:r><w:t>text</w:t></w:r></w:p>, optionally with paragraph and run
// properties.
inline std::string para(const std::string& text, const std::string& pPr = "",
                        const std::string& rPr = "") {
    // Empty properties leave the element out altogether. xml:space="preserve" marks spaces at the
    // ends of the text as meaningful, which matters for runs such as "bold " that are joined to
    // the next.
    return "<w:p>" + (pPr.empty() ? "" : "<w:pPr>" + pPr + "</w:pPr>") + "<w:r>" +
           (rPr.empty() ? "" : "<w:rPr>" + rPr + "</w:rPr>") + R"(<w:t xml:space="preserve">)" +
           text + "</w:t></w:r></w:p>";
}

inline std::string wordRun(const std::string& text, const std::string& rPr = "") {
    return "<w:r>" + (rPr.empty() ? "" : "<w:rPr>" + rPr + "</w:rPr>") +
           R"(<w:t xml:space="preserve">)" + text + "</w:t></w:r>";
}

inline std::string styled(const std::string& styleId) {
    return R"(<w:pStyle w:val=")" + styleId + R"("/>)";
}

// A whole package: content types, package relationships, the main part and `extra` parts.
inline Parts package(const std::string& body, Parts extra = {}) {
    Parts parts{{"[Content_Types].xml", contentTypes()},
                {"_rels/.rels", packageRels()},
                {"word/document.xml", documentXml(body)}};
    // Extra parts go last. In memory() a later part replaces an earlier one of the same name, so
    // `extra` can also override one of the three standard parts.
    parts.insert(parts.end(), extra.begin(), extra.end());
    return parts;
}

inline MemoryContainer memory(const Parts& parts) {
    std::map<QString, QByteArray> map;
    for (const auto& [name, bytes] : parts)
        map[QString::fromStdString(name)] = QByteArray::fromStdString(bytes);
    return MemoryContainer(std::move(map));
}

} // namespace lumera::test
