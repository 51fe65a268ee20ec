#pragma once

#include "Import/PDF/Affine.h"
#include "Import/PDF/PDFContentScan.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class QPDFObject;

namespace lumera {

// One page's drawing operators walked as a renderer would, gathering what the drawing
// shows (PDFContentScan) within budgets on what a crafted page can ask for.
class PDFContentScanner : public PDFContentScan {
public:
    // Fonts already built, by their object, kept across the scans of one document's pages:
    // a font's widths are read once, not once a page. What it holds is bounded.
    struct FontCache {
        static constexpr long mostEntries = 200'000; // width entries of all the fonts held
        std::map<QPDFObjGen, Font> fonts;
        long entries = 0;
        // Decoded bytes of the embedded font programs met so far, by their stream; past the
        // limit a program is measured each time it is met.
        static constexpr std::size_t mostPrograms = 100'000;
        std::map<QPDFObjGen, std::size_t> programs;
    };

    explicit PDFContentScanner(FontCache* fontCache = nullptr) : fontCache_(fontCache) {}

    struct TextState {
        std::optional<int> font; // position in `fonts`
        double size = 0;
        double charSpace = 0;
        double wordSpace = 0;
        double scale = 1; // horizontal scaling as a fraction
        double leading = 0;
        double rise = 0;
    };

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
    // Forms whose text and images are recorded, inside one another.
    static constexpr int maxDepth = 6;
    // Forms inside one another that a text layer still draws: deeper than maxDepth they are
    // walked for their cost alone, so that the scan knows what drawing the page would cost.
    // Also ends a form that draws itself.
    static constexpr int deepestDrawn = 100;
    // Work a crafted page can ask for: operators run (forms and annotation appearances
    // included), forms drawn, bytes decoded and entries of CID width tables, each counted
    // over the whole scan. The bytes are those of content (a form's each time it is drawn)
    // and of the embedded programs of every font in each resource dictionary drawn with,
    // which a text layer decodes each time it sets up those resources.
    static constexpr long maxOperators = 500'000;
    static constexpr long maxForms = 10'000;
    static constexpr std::size_t maxContentBytes = std::size_t(64) << 20;
    static constexpr long maxWidthEntries = 500'000;
    // A text layer sets up every font a resource dictionary lists, shown or not, each time it
    // draws with that dictionary: the entries so set up, over the whole scan.
    static constexpr long maxFontResources = 20'000;
    // Each font selection (Tf) makes a text layer look through the font dictionaries in reach
    // and then through the fonts the page has selected before: steps that a page of many
    // fonts, each selected in turn, multiplies. Counted over the whole scan.
    static constexpr long long maxFontLookups = 50'000'000;
    // A last guard behind the counts above: a scan that runs this long stops.
    static constexpr std::chrono::seconds maxScanTime{20};

    // Whether a budget above ran out, so the scan stopped early: drawing the page would cost
    // more than a page may.
    bool exhausted() const { return exhausted_; }
    // What the scan ran and decoded, forms included: content, and font programs the font
    // cache had not measured yet (once measured, drawing with them again decodes nothing here).
    long operatorsRun() const { return operators_; }
    std::size_t contentBytes() const { return contentBytes_ + programsMeasured_; }

    // The operand stack of one operator, popped from the top.
    class Operands;
    // One operator's effect on the scanner.
    using Operator = void (*)(PDFContentScanner&, Operands&);
    // The operators the scanner acts on, by name; all others are ignored.
    static const std::unordered_map<std::string_view, Operator>& table();

    // A CID font's "W" array as code widths, within what is left of the entry budget.
    static std::unordered_map<long, double> cidWidths(QPDFObjectHandle array, long* budget);

private:
    struct Part {
        std::optional<std::string> string;
        double adjust = 0;
    };

    void show(const std::vector<Part>& parts);
    // One string shown, its bytes taken rather than copied.
    void show(std::string bytes);
    void nextLine();
    std::optional<int> resolveFont(QPDFObjectHandle dictionary);
    Font makeFont(QPDFObjectHandle dictionary);
    void draw(const std::string& name);
    void drawForm(QPDFObjectHandle form);
    // The appearances of the page's annotations, which a text layer and a drawing draw too:
    // walked for their cost alone.
    void drawAnnotations(QPDFObjectHandle annotations);
    // Makes `resources` the innermost dictionary and counts the font programs it embeds.
    void enter(QPDFObjectHandle resources);
    std::size_t programBytes(QPDFObjectHandle font);
    // Bytes of this page's budget still free for decoding.
    std::size_t bytesLeft() const;
    QPDFObjectHandle resource(const std::string& category, const std::string& name) const;
    // The font that `name` selects, counting the steps a text layer takes to find it.
    QPDFObjectHandle selectFont(const std::string& name);
    // Whether the scan has run past its time, asked once in a while: reading the clock at
    // every operator would cost more than most operators do.
    bool late();
    void run(QPDFObjectHandle contents);
    // The decoded bytes of a stream or an array of streams, one line end between streams;
    // none once the content budget runs out.
    std::optional<std::string> decoded(QPDFObjectHandle contents);

    // One resource dictionary drawn with: the entries of its font dictionary, and which
    // drawing with it this is, since a text layer sets up its fonts afresh each time.
    struct Resources {
        QPDFObjectHandle dictionary;
        long fonts = 0;
        long drawing = 0;
    };
    // Resource dictionaries from the page's outwards in, the innermost form's last.
    std::vector<Resources> resources_;
    long drawings_ = 0;
    long fontResources_ = 0;
    long long fontLookups_ = 0;
    std::set<std::pair<long, std::string>> selected_; // fonts selected, by drawing and name
    long sinceClock_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    long operators_ = 0;
    long forms_ = 0;
    std::size_t contentBytes_ = 0;
    std::size_t programLoads_ = 0;     // font program bytes, once per resource dictionary drawn
    std::size_t programsMeasured_ = 0; // font program bytes decoded by this scan to measure them
    std::map<QPDFObjGen, std::size_t> ownPrograms_; // measured programs, without a font cache
    long widthEntries_ = maxWidthEntries;
    FontCache* fontCache_ = nullptr;
    bool exhausted_ = false;
};

} // namespace lumera
