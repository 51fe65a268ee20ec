#include "Import/PDF/PDFContentScanner.h"

#include "Import/PDF/FontStyle.h"
#include "Import/PDF/PDFContentLexer.h"

#include <qpdf/Pipeline.hh>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace lumera {

// The operands before one operator. Pops take the top of the stack, as a scanner does; a
// failed pop leaves the operator without effect.
class PDFContentScanner::Operands {
public:
    explicit Operands(std::vector<PDFOperand>& stack) : stack_(stack) {}

    std::optional<double> number() {
        if (stack_.empty() || stack_.back().kind != PDFOperand::Kind::number) return std::nullopt;
        const double value = stack_.back().number;
        stack_.pop_back();
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    }
    // `n` numbers in the order they were written.
    std::optional<std::vector<double>> numbers(std::size_t n) {
        std::vector<double> values(n);
        for (std::size_t i = n; i-- > 0;) {
            const std::optional<double> value = number();
            if (!value) return std::nullopt;
            values[i] = *value;
        }
        return values;
    }
    std::optional<PDFOperand> pop(PDFOperand::Kind kind) {
        if (stack_.empty() || stack_.back().kind != kind) return std::nullopt;
        PDFOperand value = std::move(stack_.back());
        stack_.pop_back();
        return value;
    }
    std::optional<std::string> string() {
        auto value = pop(PDFOperand::Kind::string);
        if (!value) return std::nullopt;
        return std::move(value->text);
    }
    std::optional<std::string> name() {
        auto value = pop(PDFOperand::Kind::name);
        if (!value) return std::nullopt;
        return std::move(value->text);
    }

private:
    std::vector<PDFOperand>& stack_;
};

namespace {

// Keeps a stream's decoded bytes until the allowance is spent, then stops the decoding: a
// small stream that inflates to gigabytes costs no more than the allowance.
class Allowance : public Pipeline {
public:
    Allowance(std::string& kept, std::size_t left) : Pipeline("content allowance", nullptr), kept_(kept), left_(left) {}

    void write(unsigned char const* data, size_t length) override {
        if (length > left_) {
            over = true;
            throw std::length_error("content past its allowance");
        }
        left_ -= length;
        kept_.append(reinterpret_cast<const char*>(data), length);
    }
    void finish() override {}

    bool over = false;

private:
    std::string& kept_;
    std::size_t left_;
};

// Counts a stream's decoded bytes without keeping them, stopping the decoding once there are
// more than the allowance.
class ProgramMeasure : public Pipeline {
public:
    explicit ProgramMeasure(std::size_t allowance)
        : Pipeline("font program measure", nullptr), left_(allowance) {}

    void write(unsigned char const*, size_t length) override {
        counted += length;
        if (length > left_) {
            over = true;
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

Affine matrix(const std::vector<double>& v) {
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

// A number usable as a code or a flag set; others count as absent.
std::optional<long> integer(QPDFObjectHandle object) {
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

const std::unordered_map<std::string_view, PDFContentScanner::Operator>& PDFContentScanner::table() {
    // A function-local static is made once, safely, for every thread.
    static const std::unordered_map<std::string_view, Operator> operators{
        {"q", [](PDFContentScanner& s, Operands&) { s.stack.emplace_back(s.ctm, s.text); }},
        {"Q",
         [](PDFContentScanner& s, Operands&) {
             if (s.stack.empty()) return;
             std::tie(s.ctm, s.text) = s.stack.back();
             s.stack.pop_back();
         }},
        {"cm",
         [](PDFContentScanner& s, Operands& o) {
             if (const auto v = o.numbers(6)) s.ctm = matrix(*v) * s.ctm;
         }},
        {"BT", [](PDFContentScanner& s, Operands&) { s.tm = s.tlm = Affine(); }},
        {"Tf",
         [](PDFContentScanner& s, Operands& o) {
             const std::optional<double> size = o.number();
             if (!size) return;
             const std::optional<std::string> name = o.name();
             if (!name) return;
             s.text.size = *size;
             QPDFObjectHandle font = s.resource("/Font", *name);
             s.text.font = font.isDictionary() ? s.resolveFont(font) : std::nullopt;
         }},
        {"Tc", [](PDFContentScanner& s, Operands& o) { s.text.charSpace = o.number().value_or(s.text.charSpace); }},
        {"Tw", [](PDFContentScanner& s, Operands& o) { s.text.wordSpace = o.number().value_or(s.text.wordSpace); }},
        {"Tz",
         [](PDFContentScanner& s, Operands& o) {
             if (const auto v = o.number()) s.text.scale = *v / 100;
         }},
        {"TL", [](PDFContentScanner& s, Operands& o) { s.text.leading = o.number().value_or(s.text.leading); }},
        {"Ts", [](PDFContentScanner& s, Operands& o) { s.text.rise = o.number().value_or(s.text.rise); }},
        {"Td",
         [](PDFContentScanner& s, Operands& o) {
             if (const auto v = o.numbers(2)) s.tm = s.tlm = Affine::translation((*v)[0], (*v)[1]) * s.tlm;
         }},
        {"TD",
         [](PDFContentScanner& s, Operands& o) {
             const auto v = o.numbers(2);
             if (!v) return;
             s.text.leading = -(*v)[1];
             s.tm = s.tlm = Affine::translation((*v)[0], (*v)[1]) * s.tlm;
         }},
        {"Tm",
         [](PDFContentScanner& s, Operands& o) {
             if (const auto v = o.numbers(6)) s.tm = s.tlm = matrix(*v);
         }},
        {"T*", [](PDFContentScanner& s, Operands&) { s.nextLine(); }},
        {"Tj",
         [](PDFContentScanner& s, Operands& o) {
             if (auto string = o.string()) s.show(std::move(*string));
         }},
        {"'",
         [](PDFContentScanner& s, Operands& o) {
             auto string = o.string();
             if (!string) return;
             s.nextLine();
             s.show(std::move(*string));
         }},
        {"\"",
         [](PDFContentScanner& s, Operands& o) {
             auto string = o.string();
             if (!string) return;
             const auto spacing = o.numbers(2);
             if (!spacing) return;
             s.text.wordSpace = (*spacing)[0];
             s.text.charSpace = (*spacing)[1];
             s.nextLine();
             s.show(std::move(*string));
         }},
        {"TJ",
         [](PDFContentScanner& s, Operands& o) {
             auto array = o.pop(PDFOperand::Kind::array);
             if (!array) return;
             std::vector<Part> parts;
             for (PDFOperand& item : array->items) {
                 if (item.kind == PDFOperand::Kind::string)
                     parts.push_back({std::move(item.text)});
                 else if (item.kind == PDFOperand::Kind::number && std::isfinite(item.number))
                     parts.push_back({std::nullopt, item.number});
             }
             s.show(parts);
         }},
        {"Do",
         [](PDFContentScanner& s, Operands& o) {
             if (const auto name = o.name()) s.draw(*name);
         }},
    };
    return operators;
}

void PDFContentScanner::nextLine() {
    tm = tlm = Affine::translation(0, -text.leading) * tlm;
}

void PDFContentScanner::show(std::string bytes) {
    std::vector<Part> parts(1);
    parts.front().string = std::move(bytes);
    show(parts);
}

void PDFContentScanner::show(const std::vector<Part>& parts) {
    if (!text.font || shows.size() >= maxShows || depth > maxDepth) return;
    const Font& font = fonts[std::size_t(*text.font)];
    const Affine trm = tm * ctm;
    const QPointF start = trm.map(QPointF(0, text.rise));
    double advance = 0;
    int count = 0;
    // At most a character a byte or a gap, written in place: growing the text glyph by glyph
    // cost more than the rest of the show.
    qsizetype most = 0;
    for (const Part& part : parts)
        most += part.string ? qsizetype(part.string->size()) : 1;
    QString characters(most, Qt::Uninitialized);
    QChar* written = characters.data();
    qsizetype used = 0;
    bool ascii = !font.twoByte;
    for (const Part& part : parts) {
        if (!part.string) {
            advance += part.adjust / -1000 * text.size * text.scale;
            // A wide gap in a TJ array stands for a word space.
            if (part.adjust < -200) written[used++] = u' ';
            continue;
        }
        const std::string& bytes = *part.string;
        // One-byte codes, most fonts', are measured from the font's table in a loop of their own.
        if (font.byteWidths && !font.twoByte) {
            const std::array<double, 256>& widths = *font.byteWidths;
            for (const char byte : bytes) {
                const auto code = static_cast<unsigned char>(byte);
                const double wordGap = code == 32 ? text.wordSpace : 0;
                advance += (widths[code] * font.scale * text.size + text.charSpace + wordGap) * text.scale;
                if (ascii && code >= 32 && code <= 126)
                    written[used++] = QChar(char16_t(code));
                else
                    ascii = false;
            }
            count += int(bytes.size());
            continue;
        }
        const std::size_t step = font.twoByte ? 2 : 1;
        for (std::size_t i = 0; i < bytes.size(); i += step) {
            long code = static_cast<unsigned char>(bytes[i]);
            if (font.twoByte && i + 1 < bytes.size())
                code = code * 256 + static_cast<unsigned char>(bytes[i + 1]);
            double glyphWidth = font.defaultWidth;
            if (font.widths)
                if (const auto width = font.widths->find(code); width != font.widths->end()) glyphWidth = width->second;
            const double wordGap = code == 32 && !font.twoByte ? text.wordSpace : 0;
            advance += (glyphWidth * font.scale * text.size + text.charSpace + wordGap) * text.scale;
            ++count;
            if (ascii && code >= 32 && code <= 126)
                written[used++] = QChar(char16_t(code));
            else
                ascii = false;
        }
    }
    characters.truncate(used);
    const QPointF end = trm.map(QPointF(advance, text.rise));
    const double size = text.size * std::hypot(trm.c, trm.d);
    tm = Affine::translation(advance, 0) * tm;
    if (count > 0)
        shows.push_back({start, end, size, *text.font,
                         ascii ? std::optional(characters) : std::nullopt, count});
}

QPDFObjectHandle PDFContentScanner::resource(const std::string& category,
                                             const std::string& name) const {
    for (auto it = resources_.rbegin(); it != resources_.rend(); ++it) {
        QPDFObjectHandle dictionary = *it;
        if (!dictionary.isDictionary()) continue;
        QPDFObjectHandle group = dictionary.getKey(category);
        if (group.isDictionary() && group.hasKey(name)) return group.getKey(name);
    }
    return QPDFObjectHandle::newNull();
}

std::optional<int> PDFContentScanner::resolveFont(QPDFObjectHandle dictionary) {
    const QPDFObject* identity = dictionary.getObjectPtr();
    if (const auto known = fontIndex.find(identity); known != fontIndex.end()) return known->second;
    const QPDFObjGen id = dictionary.getObjGen();
    const bool shared = fontCache_ && id.isIndirect();
    const auto cached = shared ? fontCache_->fonts.find(id) : decltype(fontCache_->fonts.end())();
    if (shared && cached != fontCache_->fonts.end()) {
        fonts.push_back(cached->second);
    } else {
        fonts.push_back(makeFont(dictionary));
        const long entries = fonts.back().widths ? long(fonts.back().widths->size()) : 0;
        if (shared && fontCache_->entries + entries <= FontCache::mostEntries) {
            fontCache_->entries += entries;
            fontCache_->fonts.emplace(id, fonts.back());
        }
    }
    const int position = int(fonts.size()) - 1;
    fontIndex.emplace(identity, position);
    return position;
}

std::unordered_map<long, double> PDFContentScanner::cidWidths(QPDFObjectHandle array,
                                                              long* budget) {
    std::unordered_map<long, double> widths;
    if (!array.isArray()) return widths;
    std::vector<QPDFObjectHandle> items = array.getArrayAsVector();
    auto spend = [&](long entries) {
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
            for (std::size_t j = 0; j < listed.size(); ++j)
                if (listed[j].isNumber()) widths[*first + long(j)] = listed[j].getNumericValue();
            at += 2;
            continue;
        }
        if (at + 2 >= items.size()) break;
        const std::optional<long> last = integer(items[at + 1]);
        if (!last || !items[at + 2].isNumber()) break;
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
    font.mono = style.mono || (flags & 0x1);
    font.bold = style.bold || (flags & 0x40000) || heavy;
    font.italic = style.italic || (flags & 0x40) || slanted;
    if (!font.twoByte) {
        auto table = std::make_shared<std::array<double, 256>>();
        table->fill(font.defaultWidth);
        if (font.widths)
            for (const auto& [code, width] : *font.widths)
                if (code >= 0 && code <= 255) (*table)[std::size_t(code)] = width;
        font.byteWidths = std::move(table);
    }
    return font;
}

void PDFContentScanner::draw(const std::string& name) {
    QPDFObjectHandle object = resource("/XObject", name);
    if (!object.isStream()) return;
    QPDFObjectHandle dictionary = object.getDict();
    QPDFObjectHandle subtype = dictionary.getKey("/Subtype");
    if (!subtype.isName()) return;
    if (subtype.getName() == "/Image") {
        if (depth <= maxDepth) images.push_back(ctm.map(QRectF(0, 0, 1, 1)));
        return;
    }
    if (subtype.getName() == "/Form") drawForm(object);
}

void PDFContentScanner::drawForm(QPDFObjectHandle object) {
    QPDFObjectHandle dictionary = object.getDict();
    if (depth >= deepestDrawn) return;
    if (++forms_ > maxForms) {
        exhausted_ = true;
        return;
    }
    Affine formMatrix;
    QPDFObjectHandle m = dictionary.getKey("/Matrix");
    if (m.isArray() && m.getArrayNItems() == 6) {
        double v[6];
        for (int i = 0; i < 6; ++i) {
            QPDFObjectHandle item = m.getArrayItem(i);
            v[i] = item.isNumber() && std::isfinite(item.getNumericValue()) ? item.getNumericValue() : 0;
        }
        formMatrix = {v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    QPDFObjectHandle formResources = dictionary.getKey("/Resources");
    const Affine savedCtm = ctm, savedTm = tm, savedTlm = tlm;
    const TextState savedText = text;
    ctm = formMatrix * ctm;
    ++depth;
    enter(formResources.isDictionary() ? formResources : dictionary);
    run(object);
    resources_.pop_back();
    --depth;
    ctm = savedCtm;
    tm = savedTm;
    tlm = savedTlm;
    text = savedText;
}

void PDFContentScanner::drawAnnotations(QPDFObjectHandle annotations) {
    if (!annotations.isArray()) return;
    // Deeper than what is recorded: an appearance shows nothing the page's text has.
    const int saved = depth;
    depth = std::max(depth, maxDepth + 1);
    for (QPDFObjectHandle annotation : annotations.aitems()) {
        // Each annotation is work for a text layer even without an appearance.
        if (exhausted_ || ++operators_ > maxOperators) {
            exhausted_ = true;
            break;
        }
        if (!annotation.isDictionary()) continue;
        QPDFObjectHandle appearances = annotation.getKey("/AP");
        QPDFObjectHandle normal =
            appearances.isDictionary() ? appearances.getKey("/N") : QPDFObjectHandle::newNull();
        // Several states: the one the annotation is in is drawn.
        if (normal.isDictionary()) {
            QPDFObjectHandle state = annotation.getKey("/AS");
            normal = state.isName() ? normal.getKey(state.getName()) : QPDFObjectHandle::newNull();
        }
        if (normal.isStream()) drawForm(normal);
    }
    depth = saved;
}

void PDFContentScanner::enter(QPDFObjectHandle resources) {
    resources_.push_back(resources);
    if (!resources.isDictionary()) return;
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (!fonts.isDictionary()) return;
    // Every font of the dictionary is set up, shown or not.
    for (auto [name, font] : fonts.ditems()) {
        if (exhausted_ || ++operators_ > maxOperators) {
            exhausted_ = true;
            return;
        }
        if (!font.isDictionary()) continue;
        programLoads_ += programBytes(font);
        if (bytesLeft() == 0) {
            exhausted_ = true;
            return;
        }
    }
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
    if (const auto known = measured.find(id); known != measured.end()) return known->second;
    // Past a page's whole allowance the size is that allowance and one: enough to refuse.
    ProgramMeasure measure(maxContentBytes);
    try {
        program.pipeStreamData(&measure, 0, qpdf_dl_generalized, true, false);
    } catch (const std::exception&) {
    }
    const std::size_t bytes = measure.over ? maxContentBytes + 1 : measure.counted;
    programsMeasured_ += measure.counted;
    if (id.isIndirect() && measured.size() < FontCache::mostPrograms) measured.emplace(id, bytes);
    return bytes;
}

std::size_t PDFContentScanner::bytesLeft() const {
    const std::size_t spent = contentBytes_ + programLoads_;
    return spent >= maxContentBytes ? 0 : maxContentBytes - spent;
}

std::optional<std::string> PDFContentScanner::decoded(QPDFObjectHandle contents) {
    std::vector<QPDFObjectHandle> streams;
    if (contents.isStream()) streams.push_back(contents);
    if (contents.isArray())
        for (QPDFObjectHandle item : contents.aitems())
            if (item.isStream()) streams.push_back(item);
    std::string data;
    for (QPDFObjectHandle& stream : streams) {
        Allowance allowance(data, bytesLeft());
        const std::size_t before = data.size();
        // A damaged stream gives what decoded before the damage, as a text layer reads it.
        try {
            stream.pipeStreamData(&allowance, 0, qpdf_dl_generalized, true, false);
        } catch (const std::exception&) {
        }
        contentBytes_ += data.size() - before;
        if (allowance.over) {
            exhausted_ = true;
            return std::nullopt;
        }
        data += '\n';
    }
    return data;
}

void PDFContentScanner::run(QPDFObjectHandle contents) {
    const std::optional<std::string> data = decoded(contents);
    if (!data || data->empty()) return;
    PDFContentLexer lexer(*data);
    std::vector<PDFOperand> operands;
    const auto& operators = table();
    // A damaged stream is read past its damage; what it showed stays recorded.
    while (!exhausted_) {
        const std::optional<std::string_view> name = lexer.next(operands);
        if (!name) break;
        if (++operators_ > maxOperators) {
            exhausted_ = true;
            break;
        }
        if (const auto found = operators.find(*name); found != operators.end()) {
            Operands stack(operands);
            found->second(*this, stack);
        }
    }
}

void PDFContentScanner::scan(QPDFPageObjectHelper page) {
    resources_.clear();
    enter(page.getAttribute("/Resources", false));
    if (!exhausted_) run(page.getObjectHandle().getKey("/Contents"));
    if (!exhausted_) drawAnnotations(page.getObjectHandle().getKey("/Annots"));
    resources_.clear();
}

void PDFContentScanner::scan(QPDFObjectHandle contents, QPDFObjectHandle resources) {
    resources_.clear();
    enter(resources);
    if (!exhausted_) run(contents);
    resources_.clear();
}

} // namespace lumera
