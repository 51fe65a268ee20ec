/*
 * Reads the side parts of a DOCX package into plain lookup tables and supplies the element,
 * attribute and number queries this reading rests on. Null nodes pass through child, attribute and
 * the value readers as nothing, so lookups can be chained with few checks between them. Values a
 * style does not set stay empty optionals rather than defaults, which lets a later search go on to
 * the base style. Strings are copied out of the XML, so the tables outlive the parsed part.
 */
#include "Import/DocxParts.h"

#include "Model/TextCleaning.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace lumera {

namespace DOCXImporter {

using OfficePackage::equalsFolded;
using OfficePackage::forEachElement;
using OfficePackage::isNamed;

namespace {

std::optional<QString> value(const char* text) {
    if (!text) return std::nullopt;
    return QString::fromUtf8(text);
}

} // namespace

// Absent and off are different answers: nothing lets an inherited value apply, while a "b" element
// with the value "0" gives false and so overrides a bold base style.
std::optional<bool> toggle(const pugi::xml_node& element) {
    if (!element) return std::nullopt;
    const char* val = attribute(element, "val");
    return toggleIn(val ? std::optional<std::string_view>(val) : std::nullopt);
}

bool toggleIn(std::optional<std::string_view> value) {
    if (!value) return true;
    for (std::string_view off : {"0", "false", "off", "none"})
        if (equalsFolded(*value, off)) return false;
    return true;
}

std::optional<QString> font(const pugi::xml_node& properties) {
    return fontOf(child(properties, "rfonts"));
}

std::optional<QString> fontOf(const pugi::xml_node& fonts) {
    if (!fonts) return std::nullopt;
    if (const char* ascii = attribute(fonts, "ascii")) return QString::fromUtf8(ascii);
    return value(attribute(fonts, "hansi"));
}

namespace {

Style readStyle(const pugi::xml_node& element, const QString& id) {
    Style style;
    const pugi::xml_node name = child(element, "name");
    const char* nameValue = name ? attribute(name, "val") : nullptr;
    // Lower-cased because the reader compares style names with lower-case literals such as "list
    // paragraph"; without a name the id stands in.
    style.name = (nameValue ? QString::fromUtf8(nameValue) : id).toLower();
    if (pugi::xml_node based = child(element, "basedon"))
        style.basedOn = value(attribute(based, "val"));
    if (pugi::xml_node paragraph = child(element, "ppr")) {
        if (pugi::xml_node outline = child(paragraph, "outlinelvl"))
            style.outline = integer(attribute(outline, "val"));
        const pugi::xml_node numbering = child(paragraph, "numpr");
        const pugi::xml_node numId = child(numbering, "numid");
        // Numbering counts only with an instance id; a missing or unreadable level then means 0,
        // the outermost.
        if (const char* id = numId ? attribute(numId, "val") : nullptr) {
            const pugi::xml_node level = child(numbering, "ilvl");
            style.numbering =
                Style::Numbering{QString::fromUtf8(id),
                                 integer(level ? attribute(level, "val") : nullptr).value_or(0)};
        }
    }
    if (pugi::xml_node run = child(element, "rpr")) {
        style.bold = toggle(child(run, "b"));
        style.italic = toggle(child(run, "i"));
        style.font = font(run);
        style.size = halfPoints(run);
    }
    return style;
}

// Levels of one abstract numbering: numbered unless the format is exactly "bullet" or "none".
std::map<int, bool> readLevels(const pugi::xml_node& abstract) {
    std::map<int, bool> levels;
    for (pugi::xml_node level : abstract.children()) {
        if (!isNamed(level, "lvl")) continue;
        // A level without a readable index is filed under 0, and one without a format counts as
        // "decimal", so it shows numbers.
        const int number = integer(attribute(level, "ilvl")).value_or(0);
        const pugi::xml_node format = child(level, "numfmt");
        const char* formatValue = format ? attribute(format, "val") : nullptr;
        const std::string_view kind = formatValue ? formatValue : "decimal";
        levels[number] = kind != "bullet" && kind != "none";
    }
    return levels;
}

} // namespace

pugi::xml_node first(const pugi::xml_node& part, std::string_view name) {
    pugi::xml_node found;
    // Returning false from the visitor ends the walk, so the first match stays in found; true goes
    // on to the next element.
    forEachElement(part, [&](const pugi::xml_node& element) {
        if (!isNamed(element, name)) return true;
        found = element;
        return false;
    });
    return found;
}

pugi::xml_node child(const pugi::xml_node& element, std::string_view name) {
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling())
        if (isNamed(node, name)) return node;
    return {};
}

// With the name "val", the key "w:val" matches because the character just before its last three is
// ":", while "xval" does not. The result points into the parsed document and must not be used
// after it is gone.
const char* attribute(const pugi::xml_node& element, std::string_view name) {
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view key = a.name();
        if (equalsFolded(key, name)) return a.value();
        if (key.size() > name.size() && key[key.size() - name.size() - 1] == ':' &&
            equalsFolded(key.substr(key.size() - name.size()), name))
            return a.value();
    }
    return nullptr;
}

std::optional<int> integer(const char* text) {
    if (!text) return std::nullopt;
    return integerIn(text);
}

std::optional<int> integerIn(std::string_view digits) {
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    // At most nine digits: 999999999 fits a 32-bit int, so the loop below cannot overflow. The
    // sign is already off, so "-5" counts as one digit and a lone "-" is refused.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return negative ? -number : number;
}

std::optional<double> halfPoints(const pugi::xml_node& properties) {
    return halfPointsOf(child(properties, "sz"));
}

std::optional<double> halfPointsOf(const pugi::xml_node& size) {
    const char* text = size ? attribute(size, "val") : nullptr;
    if (!text) return std::nullopt;
    return halfPointsIn(text);
}

std::optional<double> halfPointsIn(std::string_view value) {
    if (value.empty()) return std::nullopt;
    // Sizes are nearly always a few digits, which need no conversion by locale.
    if (std::size_t length = value.size(); length <= 6) {
        const char* text = value.data();
        int whole = 0;
        bool digits = true;
        // Six digits cannot overflow the int. "21" gives 10.5 here; "22.5" stops at the dot, its
        // partial sum is dropped, and the conversion further down gives 11.25.
        for (std::size_t i = 0; i < length && digits; ++i) {
            digits = text[i] >= '0' && text[i] <= '9';
            whole = whole * 10 + (text[i] - '0');
        }
        if (digits) return double(whole) / 2;
    }
    // The C conversion needs a terminated string, which a string_view does not promise.
    const std::string copy(value);
    const char* text = copy.c_str();
    // Spaces on either side make the value fail, as the C conversion would skip them.
    if (std::strchr(" \t\n\r\f\v", text[0]) != nullptr) return std::nullopt;
    // The fixed "C" locale keeps "." as the decimal separator whatever locale the process runs in;
    // the static is created once and reused.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    char* end = nullptr;
    errno = 0;
    const double number = strtod_l(text, &end, cLocale);
    // Infinities and NaN are no sizes: they would break the ordering of sizes.
    if (end == text || *end != '\0' || !std::isfinite(number)) return std::nullopt;
    return number / 2;
}

bool isMonospaced(const QString& font) {
    // Fragments match anywhere in the lower-cased name, so new ones must be lower case, and a
    // short one such as "code" catches every face whose name contains it.
    static const std::array<QString, 10> fragments{
        "mono",        "courier",    "consol", "menlo",          "code",
        "inconsolata", "typewriter", "monaco", "lucida console", "fixed"};
    const QString lower = font.toLower();
    for (const QString& fragment : fragments)
        if (lower.contains(fragment)) return true;
    return false;
}

std::optional<QString> mainPart(const Container& container) {
    XmlPart part;
    // A failure of any kind is swallowed and reported as no path, so that the caller can try its
    // default one.
    try {
        part = OfficePackage::xml(container, "_rels/.rels");
    } catch (...) {
        return std::nullopt;
    }
    if (!part) return std::nullopt;
    std::optional<QString> found;
    forEachElement(*part, [&](const pugi::xml_node& element) {
        if (!isNamed(element, "relationship")) return true;
        const char* type = attribute(element, "type");
        // Only the end of the type is compared, with regard to case, so the namespace before it
        // may vary.
        if (!type || !std::string_view(type).ends_with("/officeDocument")) return true;
        const char* target = attribute(element, "target");
        if (!target) return true;
        // A target given from the package root, "/word/document.xml", loses its slash and so takes
        // the same form as the default path.
        found = QString::fromUtf8(target[0] == '/' ? target + 1 : target);
        return false;
    });
    return found;
}

Styles::Styles(const pugi::xml_node& part) {
    forEachElement(part, [&](const pugi::xml_node& element) {
        if (!isNamed(element, "style")) return true;
        if (const char* id = attribute(element, "styleid")) {
            const QString key = QString::fromUtf8(id);
            // A base is stored as an id and not looked up here, so a style may come before the one
            // it is based on. A repeated id keeps the last definition.
            byID[key] = readStyle(element, key);
        }
        return true;
    });
}

Numbering::Numbering(const pugi::xml_node& part) {
    // Paragraphs name an instance, and the instance names an abstract numbering: if "num" 5 points
    // to abstract 2, the levels of 2 are copied under 5. The lookup sees only the abstracts read
    // so far, so they have to come first in the part; an instance without a match gets an empty
    // map, and its items show no number.
    std::unordered_map<QString, std::map<int, bool>> abstracts;
    forEachElement(part, [&](const pugi::xml_node& element) {
        if (isNamed(element, "abstractnum")) {
            if (const char* id = attribute(element, "abstractnumid"))
                abstracts[QString::fromUtf8(id)] = readLevels(element);
        } else if (isNamed(element, "num")) {
            const char* id = attribute(element, "numid");
            const pugi::xml_node abstract = child(element, "abstractnumid");
            const char* abstractId = abstract ? attribute(abstract, "val") : nullptr;
            if (id && abstractId) {
                auto levels = abstracts.find(QString::fromUtf8(abstractId));
                counts[QString::fromUtf8(id)] =
                    levels == abstracts.end() ? std::map<int, bool>{} : levels->second;
            }
        }
        return true;
    });
}

// Targets are kept as written. An entry lacking an id or a target is skipped, and a later
// duplicate id replaces the earlier one.
std::unordered_map<QString, QString> relationships(const pugi::xml_node& part) {
    std::unordered_map<QString, QString> targets;
    forEachElement(part, [&](const pugi::xml_node& element) {
        if (!isNamed(element, "relationship")) return true;
        const char* id = attribute(element, "id");
        const char* target = attribute(element, "target");
        if (id && target) targets[QString::fromUtf8(id)] = QString::fromUtf8(target);
        return true;
    });
    return targets;
}

std::unordered_map<QString, QString> notes(const pugi::xml_node& part, std::string_view element) {
    std::unordered_map<QString, QString> texts;
    // Steps over comments and the like to the root element, whose direct children are the notes. A
    // null part has no children and gives an empty map.
    pugi::xml_node list = part.first_child();
    while (list && list.type() != pugi::node_element)
        list = list.next_sibling();
    for (pugi::xml_node note : list.children()) {
        if (!isNamed(note, element)) continue;
        const char* id = attribute(note, "id");
        const char* type = attribute(note, "type");
        // Entries such as separators carry a type other than "normal" and are left out; no type
        // means normal.
        if (!id || (type && std::string_view(type) != "normal")) continue;
        QString text;
        // A word can be split over several "t" elements, so the pieces are joined as written and
        // white space is collapsed only once the text is whole.
        forEachElement(note, [&](const pugi::xml_node& t) {
            if (isNamed(t, "t")) text += OfficePackage::textAsWritten(t);
            return true;
        });
        text = TextCleaning::collapse(text);
        if (!text.isEmpty()) texts[QString::fromUtf8(id)] = text;
    }
    return texts;
}

} // namespace DOCXImporter

} // namespace lumera
