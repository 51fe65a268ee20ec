/*
 * Builds font records from PDF font dictionaries and keeps count of what finding, describing and
 * decoding those fonts costs. resolveFont looks for a font by object pointer, then in the optional
 * shared cache by object id, and falls back on makeFont, which reads widths, style and scale;
 * cidWidths supplies the widths of composite fonts under a budget. selectFont looks a name up
 * through the nested resources and programBytes measures an embedded program, both updating
 * running totals on the scanner.
 */
#include "Import/PDF/PDFContentScanner.h"

#include "Import/PDF/FontStyle.h"

#include <qpdf/Pipeline.hh>

#include <cmath>
#include <limits>
#include <stdexcept>

// The fonts a page's drawing sets up and selects: what each shows, what finding it costs a
// text layer, and what its embedded program costs to decode.

namespace lumera {

namespace {

// Counts a stream's decoded bytes without keeping them, stopping the decoding once there are
// more than the allowance.
class ProgramMeasure : public Pipeline {
public:
    explicit ProgramMeasure(std::size_t allowance)
        : Pipeline("font program measure", nullptr), left_(allowance) {}

    void write(unsigned char const*, size_t length) override {
        // Counted before the check, so the block that crosses the allowance is included in the
        // total.
        counted += length;
        if (length > left_) {
            over = true;
            // The flag is set before the throw: programBytes swallows the exception and can then
            // still tell this stop from a decoding error.
            throw std::length_error("font program past its allowance");
        }
        left_ -= length;
    }
    void finish() override {}

    std::size_t counted = 0;
    bool over = false;

private:
    std::size_t left_;
};

// A number usable as a code or a flag set; others count as absent.
std::optional<long> integer(QPDFObjectHandle object) {
    // The range check comes before the cast because converting an out-of-range double to an
    // integer is undefined. Fractions are cut toward zero, so 12.7 gives 12.
    if (!object.isNumber()) return std::nullopt;
    const double value = object.getNumericValue();
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return long(value);
}

std::optional<double> number(QPDFObjectHandle dictionary, const char* key) {
    if (!dictionary.isDictionary() || !dictionary.hasKey(key)) return std::nullopt;
    QPDFObjectHandle value = dictionary.getKey(key);
    if (!value.isNumber()) return std::nullopt;
    const double n = value.getNumericValue();
    return std::isfinite(n) ? std::optional(n) : std::nullopt;
}

std::string nameOf(QPDFObjectHandle dictionary, const char* key) {
    if (!dictionary.isDictionary()) return {};
    QPDFObjectHandle value = dictionary.getKey(key);
    return value.isName() ? value.getName() : std::string();
}

} // namespace

QPDFObjectHandle PDFContentScanner::selectFont(const std::string& name) {
    // A text layer goes through each dictionary's fonts in turn, innermost first, and then
    // through the fonts already selected until it meets this one: counted here in full.
    long long steps = 0;
    QPDFObjectHandle found = QPDFObjectHandle::newNull();
    for (auto it = resources_.rbegin(); it != resources_.rend(); ++it) {
        // Added before the dictionary check, so a level without a usable dictionary still costs
        // its fonts.
        steps += it->fonts;
        if (!it->dictionary.isDictionary()) continue;
        QPDFObjectHandle group = it->dictionary.getKey("/Font");
        if (group.isDictionary() && group.hasKey(name)) {
            found = group.getKey(name);
            selected_.emplace(it->drawing, name);
            break;
        }
    }
    // The size is read after the insertion above, so a font found here counts itself. With 3 fonts
    // in the inner level, 5 in the outer one that holds the name, and 4 selected, the cost is 3 +
    // 5 + 4 = 12. A name found nowhere costs all levels.
    fontLookups_ += steps + static_cast<long long>(selected_.size());
    if (fontLookups_ > maxFontLookups) exhausted_ = true;
    return found;
}

std::optional<int> PDFContentScanner::resolveFont(QPDFObjectHandle dictionary) {
    const QPDFObject* identity = dictionary.getObjectPtr();
    // The pointer also recognises direct dictionaries, which have no object number of their own.
    if (const auto known = fontIndex.find(identity); known != fontIndex.end()) return known->second;
    const QPDFObjGen id = dictionary.getObjGen();
    // Direct objects all carry the same empty id, so caching them by id would mix up different
    // fonts.
    const bool shared = fontCache_ && id.isIndirect();
    const auto cached = shared ? fontCache_->fonts.find(id) : decltype(fontCache_->fonts.end())();
    if (shared && cached != fontCache_->fonts.end()) {
        fonts.push_back(cached->second);
    } else {
        fonts.push_back(makeFont(dictionary));
        const long entries = fonts.back().widths ? long(fonts.back().widths->size()) : 0;
        // A font too large for the remaining room is still used by this scanner; it just isn't
        // shared, and a smaller one may fit later.
        if (shared && fontCache_->entries + entries <= FontCache::mostEntries) {
            fontCache_->entries += entries;
            fontCache_->fonts.emplace(id, fonts.back());
        }
    }
    const int position = int(fonts.size()) - 1;
    fontIndex.emplace(identity, position);
    return position;
}

// Reads both forms of a width array: a first code with a list, or a first code, a last code and
// one width. [10 [500 600] 20 22 700] gives 10 → 500, 11 → 600 and 20 to 22 → 700, spending 2 + 3
// = 5 of the budget. Malformed input or a spent budget ends the reading, and the widths found so
// far are kept.
std::unordered_map<long, double> PDFContentScanner::cidWidths(QPDFObjectHandle array,
                                                              long* budget) {
    std::unordered_map<long, double> widths;
    if (!array.isArray()) return widths;
    std::vector<QPDFObjectHandle> items = array.getArrayAsVector();
    auto spend = [&](long entries) {
        // A refused charge leaves the budget as it was, and charging comes before any entry is
        // written.
        if (entries > *budget) return false;
        *budget -= entries;
        return true;
    };
    std::size_t at = 0;
    while (at < items.size()) {
        const std::optional<long> first = integer(items[at]);
        if (!first || at + 1 >= items.size()) break;
        if (items[at + 1].isArray()) {
            std::vector<QPDFObjectHandle> listed = items[at + 1].getArrayAsVector();
            if (!spend(long(listed.size()))) break;
            // An item that is not a number still takes up its code, so the widths after it stay
            // aligned.
            for (std::size_t j = 0; j < listed.size(); ++j)
                if (listed[j].isNumber()) widths[*first + long(j)] = listed[j].getNumericValue();
            at += 2;
            continue;
        }
        if (at + 2 >= items.size()) break;
        const std::optional<long> last = integer(items[at + 1]);
        if (!last || !items[at + 2].isNumber()) break;
        // Must precede the charge: a reversed range would cost a negative amount and enlarge the
        // budget. At most 65,536 codes pass.
        if (*last < *first || *last - *first >= 65'536) break;
        if (!spend(*last - *first + 1)) break;
        const double width = items[at + 2].getNumericValue();
        for (long code = *first; code <= *last; ++code)
            widths[code] = width;
        at += 3;
    }
    return widths;
}

PDFContentScanner::Font PDFContentScanner::makeFont(QPDFObjectHandle dictionary) {
    Font font;
    const std::string subtype = nameOf(dictionary, "/Subtype");
    QPDFObjectHandle descriptorHolder = dictionary;
    if (subtype == "/Type0") {
        font.twoByte = true;
        QPDFObjectHandle descendants = dictionary.getKey("/DescendantFonts");
        QPDFObjectHandle descendant =
            descendants.isArray() && descendants.getArrayNItems() > 0
                ? descendants.getArrayItem(0)
                : QPDFObjectHandle::newNull();
        if (descendant.isDictionary()) {
            font.defaultWidth = number(descendant, "/DW").value_or(1000);
            // The budget is a member, so composite fonts built by this scanner draw on the same
            // one.
            font.widths = std::make_shared<const std::unordered_map<long, double>>(
                cidWidths(descendant.getKey("/W"), &widthEntries_));
            descriptorHolder = descendant;
        }
    } else {
        const long firstChar = integer(dictionary.getKey("/FirstChar")).value_or(0);
        QPDFObjectHandle widths = dictionary.getKey("/Widths");
        if (widths.isArray()) {
            // Simple fonts show one-byte codes: entries past code 255 are never read.
            std::unordered_map<long, double> table;
            const long items = widths.getArrayNItems();
            // Starts at the first entry whose code is not negative: a /FirstChar of -3 begins at
            // entry 3, code 0. A /FirstChar of 32 ends at entry 223, code 255.
            for (long i = std::max(0L, -firstChar); i < items && firstChar + i <= 255; ++i) {
                QPDFObjectHandle item = widths.getArrayItem(int(i));
                if (item.isNumber()) table[firstChar + i] = item.getNumericValue();
            }
            font.widths = std::make_shared<const std::unordered_map<long, double>>(std::move(table));
        }
        if (subtype == "/Type3") {
            QPDFObjectHandle fontMatrix = dictionary.getKey("/FontMatrix");
            if (fontMatrix.isArray() && fontMatrix.getArrayNItems() > 0 &&
                fontMatrix.getArrayItem(0).isNumber())
                font.scale = fontMatrix.getArrayItem(0).getNumericValue();
        }
    }

    QPDFObjectHandle descriptor = descriptorHolder.getKey("/FontDescriptor");
    long flags = 0;
    bool slanted = false;
    bool heavy = false;
    if (descriptor.isDictionary()) {
        // Composite fonts keep the default taken from /DW.
        if (!font.twoByte)
            font.defaultWidth = number(descriptor, "/MissingWidth").value_or(font.defaultWidth);
        flags = integer(descriptor.getKey("/Flags")).value_or(0);
        slanted = number(descriptor, "/ItalicAngle").value_or(0) != 0;
        heavy = number(descriptor, "/FontWeight").value_or(0) >= 600;
    }
    std::string name = nameOf(dictionary, "/BaseFont");
    if (name.empty()) name = nameOf(descriptor, "/FontName");
    const FontStyle style(QString::fromLatin1(!name.empty() && name.front() == '/' ? name.substr(1) : name));
    font.name = style.name;
    font.family = style.family;
    // Either the name or the descriptor is enough to set a style; neither can clear what the other
    // found.
    font.mono = style.mono || (flags & 0x1);
    font.bold = style.bold || (flags & 0x40000) || heavy;
    font.italic = style.italic || (flags & 0x40) || slanted;
    if (!font.twoByte) {
        auto table = std::make_shared<std::array<double, 256>>();
        // Needs the final default width, so it follows the descriptor's /MissingWidth.
        table->fill(font.defaultWidth);
        if (font.widths)
            for (const auto& [code, width] : *font.widths)
                if (code >= 0 && code <= 255) (*table)[std::size_t(code)] = width;
        font.byteWidths = std::move(table);
    }
    return font;
}

std::size_t PDFContentScanner::programBytes(QPDFObjectHandle font) {
    QPDFObjectHandle holder = font;
    if (nameOf(font, "/Subtype") == "/Type0") {
        QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
        holder = descendants.isArray() && descendants.getArrayNItems() > 0
                     ? descendants.getArrayItem(0)
                     : QPDFObjectHandle::newNull();
    }
    QPDFObjectHandle descriptor =
        holder.isDictionary() ? holder.getKey("/FontDescriptor") : QPDFObjectHandle::newNull();
    if (!descriptor.isDictionary()) return 0;
    QPDFObjectHandle program;
    for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"})
        if (QPDFObjectHandle found = descriptor.getKey(key); found.isStream()) {
            program = found;
            break;
        }
    if (!program.isStream()) return 0;
    std::map<QPDFObjGen, std::size_t>& measured = fontCache_ ? fontCache_->programs : ownPrograms_;
    const QPDFObjGen id = program.getObjGen();
    // A remembered size adds nothing to programsMeasured_, which grows only when a program is
    // decoded.
    if (const auto known = measured.find(id); known != measured.end()) return known->second;
    // Past a page's whole allowance the size is that allowance and one: enough to refuse.
    ProgramMeasure measure(maxContentBytes);
    try {
        // Only general-purpose filters such as Flate are undone at this level, and warnings are
        // suppressed.
        program.pipeStreamData(&measure, 0, qpdf_dl_generalized, true, false);
    } catch (const std::exception&) {
    }
    // After a decoding error the size is what arrived before it.
    const std::size_t bytes = measure.over ? maxContentBytes + 1 : measure.counted;
    programsMeasured_ += measure.counted;
    if (id.isIndirect() && measured.size() < FontCache::mostPrograms) measured.emplace(id, bytes);
    return bytes;
}

} // namespace lumera
