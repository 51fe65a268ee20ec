#pragma once

#include "Import/PDF/Affine.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QPDFObject;

namespace lumera {

// One page's drawing operators walked as a renderer would, without decoding a glyph: the
// fonts used, where each text-showing operator starts and ends and at what size, and where
// images are placed. Geometry is in the page's default user space (points, y upward).
class PDFContentScanner {
public:
    struct TextState {
        std::optional<int> font; // position in `fonts`
        double size = 0;
        double charSpace = 0;
        double wordSpace = 0;
        double scale = 1; // horizontal scaling as a fraction
        double leading = 0;
        double rise = 0;
    };

    struct Font {
        QString name;
        QString family;
        bool mono = false;
        bool bold = false;
        bool italic = false;
        std::unordered_map<long, double> widths; // glyph units by character code
        double defaultWidth = 500;
        bool twoByte = false; // composite fonts show two-byte codes
        double scale = 0.001; // glyph units to text space units
    };

    struct Show {
        QPointF start; // baseline start on the page
        QPointF end;   // baseline end after the advance
        double size = 0;
        int font = 0;
        std::optional<QString> text; // the codes as ASCII, when every one was printable
        int count = 0;

        friend bool operator==(const Show&, const Show&) = default;
    };

    std::vector<Font> fonts;
    std::vector<Show> shows;
    std::vector<QRectF> images;
    Affine ctm;
    TextState text;
    std::vector<std::pair<Affine, TextState>> stack;
    Affine tm;
    Affine tlm;
    std::unordered_map<const QPDFObject*, int> fontIndex;
    int depth = 0;

    // Scans every content stream of the page with the page's (inherited) resources.
    void scan(QPDFPageObjectHelper page);
    // Scans one content stream, or an array of them, with the given resource dictionary.
    void scan(QPDFObjectHandle contents, QPDFObjectHandle resources);

    // Text shown one character at a time would otherwise grow without bound.
    static constexpr std::size_t maxShows = 200'000;
    // Forms scanned inside one another; also ends a form that draws itself.
    static constexpr int maxDepth = 6;
    // Work a crafted page can ask for: operators run (forms included), forms drawn, and
    // entries of CID width tables, each counted over the whole scan.
    static constexpr long maxOperators = 2'000'000;
    static constexpr long maxForms = 10'000;
    static constexpr long maxWidthEntries = 500'000;

    // Whether a budget above ran out, so the scan stopped early.
    bool exhausted() const { return exhausted_; }

    // The operand stack of one operator, popped from the top.
    class Operands;
    // One operator's effect on the scanner.
    using Operator = void (*)(PDFContentScanner&, Operands&);
    // The operators the scanner acts on, by name; all others are ignored.
    static const std::unordered_map<std::string, Operator>& table();

    // A CID font's "W" array as code widths, within what is left of the entry budget.
    static std::unordered_map<long, double> cidWidths(QPDFObjectHandle array, long* budget);

private:
    friend class ContentStreamParser;
    struct Part {
        std::optional<std::string> string;
        double adjust = 0;
    };

    void show(const std::vector<Part>& parts);
    void nextLine();
    std::optional<int> resolveFont(QPDFObjectHandle dictionary);
    Font makeFont(QPDFObjectHandle dictionary);
    void draw(const std::string& name);
    QPDFObjectHandle resource(const std::string& category, const std::string& name) const;
    void run(QPDFObjectHandle contents, QPDFPageObjectHelper* page);

    // Resource dictionaries from the page's outwards in, the innermost form's last.
    std::vector<QPDFObjectHandle> resources_;
    long operators_ = 0;
    long forms_ = 0;
    long widthEntries_ = maxWidthEntries;
    bool exhausted_ = false;
};

} // namespace lumera
