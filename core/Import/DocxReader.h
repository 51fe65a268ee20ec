#pragma once

#include "Import/DocxParts.h"
#include "Import/OfficeBlocks.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lumera {

namespace DOCXImporter {

// The working state of one body walk: it describes every paragraph-level piece of the body as
// an OfficeBlocks item, in document order.
struct Reader {
    // Wrappers (content controls, insertions, hyperlinks, ...) nested deeper than this are
    // dropped with their content: the walk is recursive and must not exhaust the stack.
    static constexpr int maxNesting = 256;

    // One paragraph's inline content.
    struct Content {
        std::vector<Run> runs;
        std::vector<QString> images;       // alt texts
        std::vector<QString> references;   // note keys
        std::map<double, qsizetype> sizes; // font size to characters set in it
        bool inField = false;              // between a field's begin and its separate or end mark
    };

    Styles styles;
    Numbering numbering;
    std::unordered_map<QString, QString> links; // relationship id to target
    std::unordered_map<QString, QString> notes; // note key ("3", "e3") to text
    OfficeBlocks builder;
    std::optional<QString> title;
    QStringList code;                                         // pending code lines
    std::optional<int> codeDepth; // the pending code lies in a list item of this depth
    std::unordered_map<QString, std::map<int, int>> counters; // next ordinal per id and level
    std::optional<int> openItemDepth; // the last block was a list item of this depth, or its text

    void walk(const pugi::xml_node& element, int depth = 0);
    void paragraph(const pugi::xml_node& element);
    void table(const pugi::xml_node& element);
    void collect(const pugi::xml_node& element, Content& content,
                 const std::optional<QString>& style, const std::optional<QString>& url,
                 int depth = 0) const;
    void run(const pugi::xml_node& element, Content& content,
             const std::optional<QString>& paragraphStyle, const std::optional<QString>& url) const;
    void flushCode();

private:
    // A run properties element's children that a run reads, found in one pass.
    struct RunProperties {
        explicit RunProperties(const pugi::xml_node& properties);
        pugi::xml_node style, bold, italic, fonts, verticalAlign, size;
    };
    // Whether a font face is monospaced, worked out once per face.
    bool monospaced(const QString& face) const;
    mutable std::unordered_map<QString, bool> monospacedFaces_;

    void append(Block::Kind kind, std::vector<Run> runs, std::optional<double> size = {},
                bool plain = false);
    bool classify(const pugi::xml_node& properties, const std::optional<QString>& style,
                  const QString& text, const std::vector<Run>& runs);
    bool listItem(const pugi::xml_node& properties, const std::optional<QString>& style,
                  const std::vector<Run>& runs);
    std::optional<int> headingLevel(const pugi::xml_node& properties,
                                    const std::optional<QString>& style) const;
    std::optional<Style::Numbering> numbered(const pugi::xml_node& properties,
                                             const std::optional<QString>& style) const;
    void plainParagraph(const std::optional<QString>& style, const Content& content,
                        std::vector<Run> runs);
    void afterParagraph(const Content& content);
    // An indented paragraph straight after a list item goes on with that item's text.
    bool continuesItem(const pugi::xml_node& properties,
                       const std::optional<QString>& style) const;
};

} // namespace DOCXImporter

} // namespace lumera
