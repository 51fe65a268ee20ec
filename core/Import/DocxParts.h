#pragma once

#include "Import/OfficeContainer.h"
#include "Import/OfficePackage.h"

#include <QHashFunctions>
#include <QString>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumera {

// The readers of a DOCX package's side parts and the element queries every DOCX reader uses.
// Names are compared by local name without regard to case; prefixes never count.
namespace DOCXImporter {

// The first element at or below the part's root with that local name, in document order.
pugi::xml_node first(const pugi::xml_node& part, std::string_view name);
// The first child element with that local name.
pugi::xml_node child(const pugi::xml_node& element, std::string_view name);
// The first attribute named `name` bare or after any prefix and ":"; null when none.
const char* attribute(const pugi::xml_node& element, std::string_view name);
// The font size in points of a properties element: half its "sz" child's "val".
std::optional<double> halfPoints(const pugi::xml_node& properties);
// The same from the "sz" element itself (null when there is none).
std::optional<double> halfPointsOf(const pugi::xml_node& size);
// A decimal integer with an optional sign and nothing else.
std::optional<int> integer(const char* text);
std::optional<int> integerIn(std::string_view text);
// The size in points of a "sz" element's "val": half its value.
std::optional<double> halfPointsIn(std::string_view value);
// A "b" or "i" element present with this "val", or with none.
bool toggleIn(std::optional<std::string_view> value);
// Empty, or only space separators and tabs; line breaks are not blank.
bool isBlank(const QString& text);
bool isMonospaced(const QString& font);
// A "b" or "i" element: nothing when absent, on without "val", off for "0", "false", "off" or
// "none" in any case.
std::optional<bool> toggle(const pugi::xml_node& element);
// The font of a run properties element: its "rFonts" child's "ascii", else "hAnsi".
std::optional<QString> font(const pugi::xml_node& properties);
// The same from the "rFonts" element itself (null when there is none).
std::optional<QString> fontOf(const pugi::xml_node& fonts);

// The path of the main document part named by the package relationships, if any.
std::optional<QString> mainPart(const Container& container);

struct Style {
    struct Numbering {
        QString id;
        int level = 0;
        friend bool operator==(const Numbering&, const Numbering&) = default;
    };

    QString name; // lower-cased
    std::optional<QString> basedOn;
    std::optional<int> outline;
    std::optional<Numbering> numbering;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<QString> font;
    std::optional<double> size;

    friend bool operator==(const Style&, const Style&) = default;
};

struct Styles {
    // The longest style chain; it also ends loops in "basedOn".
    static constexpr int chainLimit = 12;

    std::unordered_map<QString, Style> byID;

    Styles() = default;
    explicit Styles(const pugi::xml_node& part); // a null node gives no styles

    // The style and its bases in order, at most chainLimit of them.
    const std::vector<const Style*>& chain(const std::optional<QString>& id) const;
    const std::vector<const Style*>& chain(const QString* id) const; // null for none
    std::optional<int> headingLevel(const std::optional<QString>& id) const;
    bool isQuote(const std::optional<QString>& id) const;
    bool isCode(const std::optional<QString>& id) const;

private:
    // What a style id resolves to, worked out the first time it is asked for: a body names
    // a handful of styles over thousands of paragraphs and runs.
    struct Resolved {
        std::vector<const Style*> chain;
        std::optional<int> heading;
        bool quote = false;
        bool code = false;
    };
    const Resolved& resolved(const QString* id) const;
    // Points into `byID`, so a copy starts without it.
    struct Memo {
        std::unordered_map<QString, Resolved> byID;
        std::optional<Resolved> unstyled;
        // The two ids asked for last: a run asks for its own style and its paragraph's in turn.
        struct Recent {
            QString id;
            const Resolved* resolved = nullptr;
        };
        Recent recent[2];
        Memo() = default;
        Memo(const Memo&) {}
        Memo& operator=(const Memo&) {
            byID.clear();
            unstyled.reset();
            recent[0] = recent[1] = Recent();
            return *this;
        }
    };
    mutable Memo memo_;
};

struct Numbering {
    // Per numbering instance, per level: true when the level shows a number.
    std::unordered_map<QString, std::map<int, bool>> counts;

    Numbering() = default;
    explicit Numbering(const pugi::xml_node& part);
};

std::unordered_map<QString, QString> relationships(const pugi::xml_node& part);
// Note id to cleaned text for each normal note named `element` ("footnote" or "endnote").
std::unordered_map<QString, QString> notes(const pugi::xml_node& part, std::string_view element);

} // namespace DOCXImporter

} // namespace lumera
