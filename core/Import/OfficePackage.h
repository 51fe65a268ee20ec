#pragma once

#include "Import/OfficeContainer.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

namespace lumera {

// Deletes a parsed part and then the bytes it was parsed in place from, which its names and
// text point into.
struct XmlPartBytes {
    QByteArray bytes;
    XmlPartBytes() = default;
    XmlPartBytes(std::default_delete<pugi::xml_document>) {} // a part parsed from its own copy
    void operator()(pugi::xml_document* document) const { delete document; }
};
// A parsed XML part; null stands for a part that is absent or not text.
using XmlPart = std::unique_ptr<pugi::xml_document, XmlPartBytes>;

// What every Office-part reader uses: a part parsed as XML, names without their namespace
// prefix, and an element's cleaned text. Namespaces are never resolved.
namespace OfficePackage {

// The part parsed as XML, or null when it is absent or its bytes are not text. Errors of the
// container pass through; XML the parser rejects throws ImportError::unreadable with the path.
XmlPart xml(const Container& container, const QString& path);

// The part's bytes as UTF-8 text: as they are when they are strict UTF-8, else decoded; nothing
// when no decoder gives text.
std::optional<QByteArray> utf8Text(QByteArray bytes);

// The tag name lower-cased, without namespace prefix: "w:pPr" gives "ppr".
QString localName(const pugi::xml_node& element);

// The element's text, whitespace collapsed and trimmed; empty when there is none.
QString text(const pugi::xml_node& element);

// Without allocating: whether the element's local name is `name`, ignoring ASCII case.
bool isNamed(const pugi::xml_node& node, std::string_view name);
// The local part of a tag or attribute name: after the last ":" that has text after it.
std::string_view localPart(std::string_view name);
// ASCII case-insensitive comparison.
bool equalsFolded(std::string_view text, std::string_view lowerName);

// Every element at and below `root` in document order, without recursion. `visit` returns
// false to stop the walk.
template <class Visit> void forEachElement(const pugi::xml_node& root, Visit visit) {
    pugi::xml_node node = root;
    if (!node) return;
    for (;;) {
        if (node.type() == pugi::node_element && !visit(node)) return;
        if (pugi::xml_node down = node.first_child()) {
            node = down;
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root) return;
        node = node.next_sibling();
    }
}

// The text below the element as written: every text and CDATA node joined, whitespace kept.
QString textAsWritten(const pugi::xml_node& element);

} // namespace OfficePackage

} // namespace lumera
