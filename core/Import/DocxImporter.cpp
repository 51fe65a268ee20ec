#include "Import/DocxImporter.h"

#include "Import/DocxReader.h"
#include "Import/ImportError.h"
#include "Import/Importer.h"

#include <QFileInfo>
#include <QUrl>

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
            const QString text = OfficePackage::text(node);
            if (text.isEmpty()) return std::nullopt;
            return text;
        }
    return std::nullopt;
}

pugi::xml_node root(const XmlPart& part) {
    return part ? pugi::xml_node(*part) : pugi::xml_node();
}

} // namespace

Read read(const Container& container, const QString& name) {
    const QString mainPath = mainPart(container).value_or(defaultMainPart);
    const XmlPart main = OfficePackage::xml(container, mainPath);
    const pugi::xml_node body = main ? first(*main, "body") : pugi::xml_node();
    if (!body) throw ImportError::unreadable(name);

    QStringList pieces = mainPath.split(u'/', Qt::SkipEmptyParts);
    const QString file = pieces.isEmpty() ? QStringLiteral("document.xml") : pieces.takeLast();
    const QString folder = pieces.isEmpty() ? QString() : pieces.join(u'/') + u'/';

    Reader reader;
    reader.styles = Styles(root(OfficePackage::xml(container, folder + "styles.xml")));
    reader.numbering = Numbering(root(OfficePackage::xml(container, folder + "numbering.xml")));
    reader.links =
        relationships(root(OfficePackage::xml(container, folder + "_rels/" + file + ".rels")));
    mergeNotes(reader.notes,
               notes(root(OfficePackage::xml(container, folder + "footnotes.xml")), "footnote"),
               {});
    mergeNotes(reader.notes,
               notes(root(OfficePackage::xml(container, folder + "endnotes.xml")), "endnote"),
               QStringLiteral("e"));
    reader.walk(body);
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
    source.url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    Read result = read(*container, name);
    return Importer::make(std::move(result.blocks), source, result.title, clock)
        .withFallbackTitle(QFileInfo(path).completeBaseName());
}

} // namespace DOCXImporter

} // namespace lumera
