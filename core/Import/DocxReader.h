#pragma once

#include "Import/DocxParts.h"
#include "Import/OfficeBlocks.h"
#include "Import/RepeatedElements.h"
#include "Import/XmlPull.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

namespace lumera {

namespace DOCXImporter {

// The working state of one pass over the body: it describes every paragraph-level piece of the
// body as an OfficeBlocks item, in document order.
struct Reader {
    // Wrappers (content controls, insertions, hyperlinks, ...) nested deeper than this are
    // dropped with their content: the walk is recursive and must not exhaust the stack.
    static constexpr int maxNesting = 256;

    // What a paragraph's own properties say that the reading uses: the first of each element.
    struct ParagraphProperties {
        std::optional<QString> style;
        std::optional<QString> numberingId;
        std::optional<int> numberingLevel;
        std::optional<int> indent; // left, else start
        std::optional<int> outline;
    };

    // What a run's own properties say: the first of each element. The style id and face are
    // the reader's shared strings, which outlive every run.
    struct RunProperties {
        const QString* style = nullptr;
        std::optional<bool> bold, italic;
        const QString* font = nullptr;
        bool superscript = false;
        std::optional<double> size;
    };

    // One paragraph's inline content.
    struct Content {
        std::vector<Run> runs;
        std::vector<QString> images;       // alt texts
        std::vector<QString> references;   // note keys
        // Font size to characters set in it, by size: a paragraph has a size or two.
        std::vector<std::pair<double, qsizetype>> sizes;
        bool inField = false;              // between a field's begin and its separate or end mark
        bool lineBreaks = false;           // some run's text holds a "\n"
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

    Reader() = default;
    // Runs point into the reader's shared strings: a copy would point into the original.
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The body's content, from the token after the body's start to its end token.
    void walk(XmlPull& xml, int depth = 0);
    void flushCode();

private:
    // Reading the body's tokens, each from the token after its element's start to its end.
    void paragraph(XmlPull& xml);
    void table(XmlPull& xml);
    QString cellText(XmlPull& xml);
    ParagraphProperties paragraphProperties(XmlPull& xml);
    RunProperties runProperties(XmlPull& xml);
    // A run as read, resolved against the styles once its paragraph has ended.
    struct PendingRun {
        RunProperties properties;
        QString text;
        std::optional<QString> url;
        bool lineBreaks = false; // the text holds a "\n"
        bool simple = false;     // each unit of the text is a character of its own
    };
    // `own` takes the paragraph's properties, when this is the paragraph itself.
    void collect(XmlPull& xml, Content& content, std::vector<PendingRun>& runs,
                 const std::optional<QString>& url, int depth,
                 std::optional<ParagraphProperties>* own);
    void run(XmlPull& xml, Content& content, std::vector<PendingRun>& runs,
             const std::optional<QString>& url);

    // What the content and properties of a paragraph make.
    void paragraphRead(const ParagraphProperties& properties, Content& content);
    // `simple` when each unit of the text is known to be a character of its own.
    void runRead(const RunProperties& properties, QString text, bool simple, Content& content,
                 const std::vector<const Style*>& paragraphChain,
                 std::optional<QString> url) const;
    void tableRead(std::vector<std::vector<QString>> rows);

    // Properties elements already read, by their text: walk reads one part.
    RepeatedElements<RunProperties> runPropertiesSeen_;
    RepeatedElements<ParagraphProperties, 4> paragraphPropertiesSeen_;

    // Buffers reused from run to run and paragraph to paragraph; paragraphs do not nest.
    Content paragraphContent_;
    std::vector<PendingRun> pendingRuns_;
    std::string runBytes_;
    struct Cell {
        struct Open {
            std::size_t depth;
            std::size_t slot;
        };
        std::vector<QString> paragraphs;
        std::vector<Open> openParagraphs, openTexts;
        std::vector<std::string> texts; // the open text elements' bytes
    } cell_;

    // Style ids, font faces and link ids as shared strings: a body repeats a handful of them on
    // every run, and a shared copy costs no decoding and no allocation.
    // Null when the element has no such attribute.
    const QString* internedAttribute(XmlPull& xml, std::string_view name);
    // The link id read last and its target, null for none: a body links a few targets, each
    // many times over.
    const QString* lastLinkId_ = nullptr;
    const QString* lastLinkTarget_ = nullptr;
    struct InternHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const {
            return std::hash<std::string_view>{}(bytes);
        }
    };
    std::unordered_map<std::string, QString, InternHash, std::equal_to<>> interned_;

    // Whether a font face is monospaced, worked out once per face.
    bool monospaced(const QString& face) const;
    mutable std::unordered_map<QString, bool> monospacedFaces_;
    mutable std::optional<QString> lastFace_;
    mutable bool lastFaceMonospaced_ = false;

    void append(Block::Kind kind, std::vector<Run> runs, std::optional<double> size = {},
                bool plain = false);
    bool classify(const ParagraphProperties& properties, std::vector<Run>& runs);
    bool listItem(const ParagraphProperties& properties, std::vector<Run>& runs);
    std::optional<int> headingLevel(const ParagraphProperties& properties) const;
    std::optional<Style::Numbering> numbered(const ParagraphProperties& properties) const;
    void plainParagraph(const std::optional<QString>& style, const Content& content,
                        std::vector<Run> runs);
    void afterParagraph(const Content& content);
    // An indented paragraph straight after a list item goes on with that item's text.
    bool continuesItem(const ParagraphProperties& properties) const;
};

} // namespace DOCXImporter

} // namespace lumera
