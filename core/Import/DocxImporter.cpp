/*
 * Turns a DOCX file into a Document. document opens the ZIP package, hands it to read, and wraps
 * the returned blocks and title with a source and a fallback title. read finds the main part,
 * parses the parts beside it into a Reader, and only then streams the main part's body through
 * that Reader, because runs and paragraphs are resolved against styles, numbering, links and notes
 * as they are met. Errors have an order: those of the main part win over the first one kept from a
 * side part.
 */
#include "Import/DocxImporter.h"

#include "Import/DocxReader.h"
#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Platform/FileName.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <exception>

namespace lumera {

namespace DOCXImporter {

namespace {

const QString defaultMainPart = QStringLiteral("word/document.xml");

// A parsed part's notes, keyed with a prefix ("e" for endnotes).
void mergeNotes(std::unordered_map<QString, QString>& into,
                const std::unordered_map<QString, QString>& notes, const QString& prefix) {
    for (const auto& [id, text] : notes)
        into.try_emplace(prefix + id, text); // a footnote keeps its key on a collision
}

std::optional<QString> coreTitle(const Container& container) {
    const XmlPart core = OfficePackage::xml(container, "docProps/core.xml");
    if (!core) return std::nullopt;
    for (pugi::xml_node node = core->document_element().first_child(); node;
         node = node.next_sibling())
        if (OfficePackage::isNamed(node, "title")) {
            // An empty title counts as none, so read can fall back to the title found in the body.
            const QString text = OfficePackage::text(node);
            if (text.isEmpty()) return std::nullopt;
            return text;
        }
    return std::nullopt;
}

pugi::xml_node root(const XmlPart& part) {
    return part ? pugi::xml_node(*part) : pugi::xml_node();
}

// A side part parsed; the first error is kept for after the main part, whose own errors come
// first.
XmlPart sidePart(const Container& container, const QString& path, std::exception_ptr& error) {
    try {
        return OfficePackage::xml(container, path);
    } catch (const ImportError&) {
        if (!error) error = std::current_exception();
        return nullptr;
    }
}

// Reads the main part's body into the reader; false when the part has no body.
bool readBody(const QByteArray& text, Reader& reader) {
    XmlPull xml(std::string_view(text.constData(), std::size_t(text.size())));
    // The loop pulls to the end of the part even after the body; found keeps a second body element
    // from being walked.
    bool found = false;
    for (XmlPull::Token token = xml.next(); token != XmlPull::Token::done; token = xml.next())
        if (token == XmlPull::Token::start && !found && xml.is("body")) {
            found = true;
            reader.walk(xml);
        }
    return found;
}

} // namespace

Read read(const Container& container, const QString& name) {
    // Absent or unreadable package relationships lead to the default path instead of an error.
    const QString mainPath = mainPart(container).value_or(defaultMainPart);
    std::optional<QByteArray> main = container.data(mainPath);
    if (main) main = OfficePackage::utf8Text(std::move(*main));
    if (!main) throw ImportError::unreadable(name);

    // For "word/document.xml" file is "document.xml" and folder is "word/", so the links come from
    // "word/_rels/document.xml.rels". A main part at the package root leaves folder empty.
    QStringList pieces = mainPath.split(u'/', Qt::SkipEmptyParts);
    const QString file = pieces.isEmpty() ? QStringLiteral("document.xml") : pieces.takeLast();
    const QString folder = pieces.isEmpty() ? QString() : pieces.join(u'/') + u'/';

    std::exception_ptr sideError;
    Reader reader;
    // root turns a null part into a null node, which gives an empty table. The temporary XmlPart
    // lives until the end of the statement, long enough for the strings to be copied out of it.
    reader.styles = Styles(root(sidePart(container, folder + "styles.xml", sideError)));
    reader.numbering = Numbering(root(sidePart(container, folder + "numbering.xml", sideError)));
    reader.links =
        relationships(root(sidePart(container, folder + "_rels/" + file + ".rels", sideError)));
    mergeNotes(reader.notes,
               notes(root(sidePart(container, folder + "footnotes.xml", sideError)), "footnote"),
               {});
    mergeNotes(reader.notes,
               notes(root(sidePart(container, folder + "endnotes.xml", sideError)), "endnote"),
               QStringLiteral("e"));
    bool hasBody = false;
    try {
        hasBody = readBody(*main, reader);
    } catch (const XmlPull::Malformed&) {
        throw ImportError::unreadable(mainPath);
    }
    if (!hasBody) throw ImportError::unreadable(name);
    if (sideError) std::rethrow_exception(sideError);
    // Code lines wait in the reader until a paragraph that is not code arrives, so a listing that
    // ends the document must be flushed before build.
    reader.flushCode();
    const std::optional<QString> core = coreTitle(container);
    return Read{std::move(reader.builder).build(), core ? core : reader.title};
}

Document document(const QString& path, const Clock& clock) {
    const QString name = QFileInfo(path).fileName();
    const std::optional<ZipContainer> container = ZipContainer::open(path);
    if (!container) throw ImportError::unreadable(name);
    Source source;
    source.kind = Source::Kind::file;
    source.url = FileName::url(QFileInfo(path).absoluteFilePath());
    Read result = read(*container, name);
    const Document made = Importer::make(std::move(result.blocks), source, result.title, clock);
    return made.withFallbackTitle(FileName::shown(QFileInfo(path).completeBaseName()));
}

} // namespace DOCXImporter

} // namespace lumera
