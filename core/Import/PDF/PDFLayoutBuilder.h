#pragma once

#include "Import/PDF/PDFLayout.h"
#include "Model/DocumentBuilder.h"

#include <memory>
#include <array>
#include <optional>
#include <utility>

namespace lumera {

// The kind of the block being collected.
struct PDFLayoutKind {
    enum class Case { item, paragraph, quote, code, figure };
    Case which = Case::paragraph;
    int depth = 0; // item only

    friend bool operator==(const PDFLayoutKind&, const PDFLayoutKind&) = default;
};

// One level of the list being read: where its markers stand and its items' text starts.
struct PDFListLevel {
    double marker = 0;
    double text = 0;
    QString sign; // its bullet, or "#" for numbers

    friend bool operator==(const PDFListLevel&, const PDFListLevel&) = default;
};

// The block being collected: its kind and lines so far.
struct PDFLayoutOpen {
    PDFLayoutKind kind;
    std::vector<PDFLine> lines;
    int page = 0;          // index of the page of the latest line
    double textStart = 0;  // list items: where the item's text starts
    bool definition = false;

    friend bool operator==(const PDFLayoutOpen&, const PDFLayoutOpen&) = default;
};

// What the block builder carries from one page to the next besides the blocks it made: two
// builders that carry the same make the same blocks from the pages after.
struct PDFLayoutCarried {
    using PagePtr = std::shared_ptr<const PDFLayout::Page>;
    struct Place {
        int page = 0;
        double top = 0;

        friend bool operator==(const Place&, const Place&) = default;
    };

    std::vector<PDFListLevel> listLevels; // outermost first
    std::optional<Place> listAt; // the list's last line
    std::optional<PDFLayoutOpen> open;
    std::vector<QString> notes;
    std::vector<QString> pageNotes;
    std::set<QString> markers;
    std::optional<int> outlineLevel;
    double outlineSize = 0;
    // The level last given to a heading numbered with n parts ("2" one, "2.1" two), at n − 1.
    std::array<int, 6> numberedLevels{};
    std::vector<PDFLine> headingLines;
    PagePtr headingPage; // while there are heading lines
    PagePtr lastPage;

    friend bool operator==(const PDFLayoutCarried&, const PDFLayoutCarried&) = default;
};

// Turns prepared pages, one line at a time, into headings, paragraphs, list items,
// definitions, quotes, code, figure captions, tables and footnotes.
class PDFLayout::Builder : public PDFLayoutCarried {
public:
    using Kind = PDFLayoutKind;
    using Open = PDFLayoutOpen;

    explicit Builder(const PDFLayout& layout) : layout(layout) {}

    const PDFLayoutCarried& carried() const { return *this; }

    void add(const PagePtr& page);
    void add(const PDFLine& line, const PagePtr& page);
    void close();
    void flushNotes();
    void flushHeading();

    bool isHeading(const PDFLine& line, const Page& page) const;
    std::pair<double, double> column(const PDFLine& line, const Page& page) const;
    // Whether a line's end says its paragraph goes on past a column or page break: it reaches
    // the column's edge in justified text.
    bool reachesEdge(const PDFLine& line, const Page& page) const;
    bool runsInto(const PDFLine& line, const Page& page) const;
    bool setApart(const PDFLine& line) const;
    bool isTerm(const PDFLine& term, const PDFLine& line, double left, double right) const;
    bool continues(const Open& open, const PDFLine& line, const Kind& kind, const PDFLine& last, double left,
                   double right, const Page& page) const;

    // The depth of an item opening with `line`: its level among the open list's, the levels
    // right of it closed, a new one opened further in.
    int itemDepth(const PDFLine& line, const QString& text, int page);
    // The depth of the deepest open item whose text a block in `frame` (its leftmost edge)
    // stands in; none outside the list, which then ends. Prose must keep to the item's text
    // edge: a paragraph's usual indent can reach past it.
    std::optional<int> insideItem(const QRectF& frame, double size, int page, bool prose = false);
    // Whether a line at `top` stands in a later column or page than the list's last line.
    bool movedOn(double top, double size, int page) const;

    const PDFLayout& layout;
    DocumentBuilder builder;

private:
    // `t`: the line's trimmed text.
    bool isHeading(const PDFLine& line, const QString& t, const Page& page) const;
    void openBlock(const Kind& kind, const PDFLine& line, int page);
    double lineStep(double size) const;
    int sizeLevel(double size) const;
};

} // namespace lumera
