#pragma once

#include "Import/PDF/PDFPageContent.h"
#include "Model/Run.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

namespace lumera {

struct DocumentBuilder;

// One entry of a PDF's outline, in the outline's pre-order.
struct PDFOutlineEntry {
    QString title; // trimmed, never empty
    int depth = 0; // 0 for the top level
    int page = 0;  // 0-based

    friend bool operator==(const PDFOutlineEntry&, const PDFOutlineEntry&) = default;
};

// The document-wide layout of an imported PDF: measures taken once over every page (body
// size and family, line pitch, text edges, running heads, pages to skip, vocabulary, heading
// sizes), each page prepared for block building, and the text rules the block builder applies.
class PDFLayout {
public:
    // One page ready for block building.
    struct Page {
        int index = 0;                   // the page's, 0-based
        std::vector<PDFItem> lines;      // reading order, without edge drops and footnotes
        std::vector<QString> footnotes;  // without their markers
        std::set<QString> notes;         // footnote markers, lower-cased
        std::vector<double> lefts;       // common left text edges, ascending
        std::vector<double> rights;      // common right text edges, ascending
        std::vector<PDFOutlineEntry> entries; // outline entries that point at this page
    };

    // `threads`: how many threads may take the document's measures side by side; the layout
    // is the same whatever their number.
    PDFLayout(std::vector<PDFPageContent> pages, std::vector<PDFOutlineEntry> outline, int threads = 1);

    std::vector<PDFPageContent> pages;
    std::vector<PDFOutlineEntry> outline;
    double body = 10;
    std::optional<QString> bodyFamily;
    double pitch = 12;
    // Body lines end where their words run out, not at a common edge: a line reaching the
    // column's edge then says nothing about its paragraph going on.
    bool ragged = false;
    std::set<QString> running;     // signatures of running heads and feet
    std::set<int> skipped;         // pages that make no blocks
    // Every word of a document is hashed on its way in, and words are short: a plain
    // multiplicative hash of their units costs a fraction of the general one.
    struct WordHash {
        std::size_t operator()(const QString& word) const noexcept {
            std::size_t h = 14695981039346656037ull;
            for (const QChar c : word)
                h = (h ^ c.unicode()) * 1099511628211ull;
            return h;
        }
    };
    // Every word of a long document goes in, and few are looked up, once a line end: the
    // sets the ranges of pages filled side by side are kept as they are, a word seen when
    // one of them holds it, since merging them cost more than all the looks.
    struct SeenWords {
        std::vector<std::unordered_set<QString, WordHash>> ranges;
        std::size_t count(const QString& word) const;
        friend bool operator==(const SeenWords& a, const SeenWords& b);
    };
    SeenWords words;      // lower-cased, two or more characters, seen inside lines
    SeenWords hyphenated; // lower-cased words with "-" seen inside lines
    bool hardHyphens = false;      // line-break hyphens are marked, so a final "-" is real
    std::map<int, int> sizeLevels; // size key -> heading level 1...6
    std::vector<double> documentLefts;
    std::vector<double> documentRights;

    // Every line of every page in order, tables left out, skipped pages included.
    std::vector<const PDFLine*> allLines() const;
    // Size key -> number of lines on pages not skipped that pass `test` and are large enough
    // to be headings.
    std::map<int, int> headingSizes(const std::function<bool(const PDFLine&)>& test) const;

    Page prepare(const PDFPageContent& content) const;
    // The same, the page's lines moved out of `content` instead of copied.
    Page prepare(PDFPageContent&& content) const;
    // Every page not skipped, prepared, in page order; long documents on several threads.
    std::vector<Page> prepared() const;
    // The same, the lines moved out of `pages`, which keep the rest of what was read.
    std::vector<Page> takePrepared();
    // Two pieces of text joined across a line break: a break hyphen is dropped, a real one
    // kept, otherwise one space between.
    QString join(const QString& a, const QString& b) const;
    // The same onto `a` where it lies: a paragraph joined line by line so costs time linear
    // in its length.
    void joinOnto(QString& a, const QString& b) const;

    // Appends the blocks of the whole document to `into`.
    void blocks(DocumentBuilder& into) const;
    // The same from the pages `prepared` or `takePrepared` gave: block building needs only
    // them and the measures.
    void blocks(std::vector<Page> prepared, DocumentBuilder& into) const;

    // The item indices of the lines at the page's top and bottom edges.
    static std::set<std::size_t> edgeLines(const PDFPageContent& page);
    // The rows of lines at a page's top and bottom edges, as item indices: the first two and
    // the last two rows inside the page's top and bottom eighths, and the page's first or last
    // row wherever it stands when white space of one and a half lines sets it apart. A row set
    // apart only by white space is `loose`: of it, only a page number is furniture.
    struct EdgeRow {
        std::set<std::size_t> items;
        bool loose = false;
    };
    static std::vector<EdgeRow> edgeRows(const PDFPageContent& page);
    // A line's text in the form running heads are compared in.
    static QString signature(const QString& text);
    static bool isPageNumber(const QString& text);
    // The parts of the section number a heading opens with: 1 for "2 Methods" or
    // "2. Methods", 2 for "2.1 Counting"; 0 without one. At most 6.
    static int sectionNumberParts(const QString& text);
    // "Chapter 7", "PART IV", "Appendix B." and the like.
    static bool isLabel(const QString& text);
    // The common edges among x positions: whole points seen three times or more.
    static std::vector<double> edges(const std::vector<double>& xs, bool right);
    // Whether a lower-cased, trimmed title names a contents-like section or front matter.
    static bool isListTitle(const QString& lowered);
    static bool isFrontMatter(const QString& lowered);

    // How heading texts and outline titles are compared: lower case, no label or section
    // number at the start, letters and digits only.
    static QString normalized(const QString& text);
    // The outline entry that names the same heading as `text`.
    static std::optional<PDFOutlineEntry> entry(const QString& text, const std::vector<PDFOutlineEntry>& entries);

    // The characters that open a bulleted list item.
    static const std::vector<QChar>& bullets();

    struct ListMarker {
        QString marker; // as written, with the space after a number's "." or ")"
        std::optional<int> ordinal;

        friend bool operator==(const ListMarker&, const ListMarker&) = default;
    };

    // A line's runs for a block: footnote references out (setting `dropped`), small numbers
    // after a number as "^n", ligatures spelled out. `markers` are the note markers of this
    // and the previous page, lower-cased.
    static std::vector<Run> runs(const PDFLine& line, const std::set<QString>& markers, bool& dropped);
    // The text with the ligatures U+FB00 to U+FB06 spelled out.
    static QString clean(const QString& text);
    // White space off the start of the first runs and the end of the last ones.
    static std::vector<Run> trimmed(std::vector<Run> runs);
    // The marks that cover at least 90% of the letters removed from every run.
    static std::vector<Run> withoutBlockMarks(std::vector<Run> runs);
    // The bulleted or numbered list marker at the start of a text.
    static std::optional<ListMarker> listMarker(const QString& text);
    // Whether a text is a list marker and nothing else ("•", "1."): what a word processor
    // draws on its own before the tab that leads to the item's text.
    static bool isBareMarker(const QString& text);
    // The runs without the list marker at their start.
    static std::vector<Run> droppingMarker(std::vector<Run> runs);

    // The element at index count / 2 of the sorted values; none for none.
    static std::optional<double> median(std::vector<double> values);
    // The text of a block of monospaced lines, its indentation and inner gaps rebuilt from
    // their positions; `body` sizes the characters when there are no lines.
    static QString code(const std::vector<PDFLine>& lines, double body);

    class Builder;

private:
    int threads = 1; // how many may work side by side on the pages
    void measure();
    void findRunningHeads();
    void findSkippedPages();
    void countWords(int threads);
    void rankHeadings();
    // The page prepared but for its lines: `lineItems` gets the indices of the items that
    // make them.
    Page prepareAllButLines(const PDFPageContent& content,
                            std::vector<std::size_t>& lineItems) const;
    template <class Pages, class Prepare>
    std::vector<Page> preparedEach(Pages& contents, const Prepare& prepareOne) const;
};

} // namespace lumera
