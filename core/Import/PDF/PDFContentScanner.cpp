/*
 * Runs a page's content operators against a graphics and text state and records what they show as
 * text runs and image boxes. Entering a resource dictionary charges its fonts to the budgets, then
 * the content is decoded, split by the lexer and dispatched through a table of handlers that
 * change the scanner's public state. Text operators end in show(), while Do records an image or
 * runs a form by recursion with the state saved around it. Annotation appearances come last, too
 * deep to be recorded. One shared flag, exhausted_, ends the loops at all levels once a budget
 * runs out.
 */
#include "Import/PDF/PDFContentScanner.h"

#include "Import/PDF/PDFContentLexer.h"

#include <qpdf/Pipeline.hh>

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace lumera {

// The operands before one operator. Pops take the top of the stack, as a scanner does; a
// failed pop leaves the operator without effect.
class PDFContentScanner::Operands {
public:
    // Holds a reference, so pops shorten the caller's vector; the lexer's operand list has to
    // outlive this object.
    explicit Operands(std::vector<PDFOperand>& stack) : stack_(stack) {}

    std::optional<double> number() {
        if (stack_.empty() || stack_.back().kind != PDFOperand::Kind::number) return std::nullopt;
        const double value = stack_.back().number;
        stack_.pop_back();
        // The operand is already popped here: an infinite value is consumed and still fails the
        // operator.
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    }
    // `n` numbers in the order they were written.
    std::optional<std::vector<double>> numbers(std::size_t n) {
        std::vector<double> values(n);
        // Filled from the back because the last number written is on top: for `1 0 0 1 50 60 cm`
        // the first pop gives 60, which goes to index 5.
        for (std::size_t i = n; i-- > 0;) {
            const std::optional<double> value = number();
            if (!value) return std::nullopt;
            values[i] = *value;
        }
        return values;
    }
    // A wrong kind on top stays where it is, so this looks at the top operand only and doesn't
    // search deeper for a match.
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
    // The null next pipeline makes this the end of the chain: the decoded bytes stop in `kept`,
    // which is appended to and not cleared.
    Allowance(std::string& kept, std::size_t left) : Pipeline("content allowance", nullptr), kept_(kept), left_(left) {}

    void write(unsigned char const* data, size_t length) override {
        // A chunk that doesn't fit is refused whole, so `kept` may end a little short of the
        // allowance but can't pass it. The flag is set before the throw, because the caller learns
        // of the overrun from the flag and not from the exception.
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

// Needs six values; the callers get them from numbers(6), which gives six or none.
Affine matrix(const std::vector<double>& v) {
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

} // namespace

const std::unordered_map<std::string_view, PDFContentScanner::Operator>& PDFContentScanner::table() {
    // A function-local static is made once, safely, for every thread.
    static const std::unordered_map<std::string_view, Operator> operators{
        {"q", [](PDFContentScanner& s, Operands&) { s.stack.emplace_back(s.ctm, s.text); }},
        {"Q",
         [](PDFContentScanner& s, Operands&) {
             // A Q without its q is ignored, leaving the current state in force.
             if (s.stack.empty()) return;
             std::tie(s.ctm, s.text) = s.stack.back();
             s.stack.pop_back();
         }},
        {"cm",
         [](PDFContentScanner& s, Operands& o) {
             // The new matrix goes on the left so that it applies first, inside the coordinate
             // system already set up.
             if (const auto v = o.numbers(6)) s.ctm = matrix(*v) * s.ctm;
         }},
        {"BT", [](PDFContentScanner& s, Operands&) { s.tm = s.tlm = Affine(); }},
        {"Tf",
         [](PDFContentScanner& s, Operands& o) {
             // Operands come off in reverse: for `/F1 12 Tf` the size is popped first, then the
             // name. Both must be there before anything changes.
             const std::optional<double> size = o.number();
             if (!size) return;
             const std::optional<std::string> name = o.name();
             if (!name) return;
             s.text.size = *size;
             QPDFObjectHandle font = s.selectFont(*name);
             // A name that leads to no font dictionary clears the font instead of keeping the
             // previous one, and show() then records nothing until another Tf succeeds.
             s.text.font = font.isDictionary() ? s.resolveFont(font) : std::nullopt;
         }},
        {"Tc", [](PDFContentScanner& s, Operands& o) { s.text.charSpace = o.number().value_or(s.text.charSpace); }},
        {"Tw", [](PDFContentScanner& s, Operands& o) { s.text.wordSpace = o.number().value_or(s.text.wordSpace); }},
        {"Tz",
         [](PDFContentScanner& s, Operands& o) {
             // The operand is a percentage: 80 becomes 0.8.
             if (const auto v = o.number()) s.text.scale = *v / 100;
         }},
        {"TL", [](PDFContentScanner& s, Operands& o) { s.text.leading = o.number().value_or(s.text.leading); }},
        {"Ts", [](PDFContentScanner& s, Operands& o) { s.text.rise = o.number().value_or(s.text.rise); }},
        {"Td",
         [](PDFContentScanner& s, Operands& o) {
             // The offset counts from the start of the line (tlm), not from where the last string
             // ended (tm); both are then set to the new line start.
             if (const auto v = o.numbers(2)) s.tm = s.tlm = Affine::translation((*v)[0], (*v)[1]) * s.tlm;
         }},
        {"TD",
         [](PDFContentScanner& s, Operands& o) {
             const auto v = o.numbers(2);
             if (!v) return;
             // The leading is the downward distance, hence the sign: `0 -14 TD` sets it to 14, and
             // a later T* moves down by the same 14.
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
             // The string is on top with word spacing and character spacing below it, in that
             // order. All three are popped before any state changes, so a missing operand leaves
             // the spacings and the line alone.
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
                 // Strings and gaps keep their order, since the advance depends on it; items of
                 // another kind and gaps that aren't finite are dropped.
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

namespace {

// The operator a name stands for, none for a name the scanner ignores. A stream names an
// operator every few bytes, and every operator it acts on has a name of one or two printable
// characters: those are found by their characters in a table, where hashing each name and
// comparing it cost more than most operators' work.
PDFContentScanner::Operator operatorNamed(std::string_view name) {
    // Places run from 1 to 94, and 0 is kept for "no character", which makes span 95.
    constexpr unsigned first = 0x21, last = 0x7E, span = last - first + 2;
    // A character's place, 1 and up, or 0 when it is not printable.
    const auto place = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= first && u <= last ? u - first + 1 : 0u;
    };
    const auto slotOf = [&](std::string_view n) -> std::optional<unsigned> {
        if (n.empty() || n.size() > 2 || place(n[0]) == 0 || (n.size() == 2 && place(n[1]) == 0))
            return std::nullopt;
        // A two-digit number in base 95. "Tj" has places 52 and 74, so its slot is 52 * 95 + 74 =
        // 5014; "q" has place 81 and slot 7695. The second digit is 0 only for one-character
        // names, so the two lengths can't collide.
        return place(n[0]) * span + (n.size() == 2 ? place(n[1]) : 0);
    };
    struct Index {
        // Position 0 holds the null operator, and `places` starts out as zeros: a slot without a
        // known name therefore leads to null with no extra test. Positions are stored in a byte,
        // which limits the table to 255 operators.
        std::vector<PDFContentScanner::Operator> operators{nullptr};
        std::array<std::uint8_t, span * span> places{};
    };
    static const Index index = [&] {
        Index made;
        for (const auto& [known, op] : PDFContentScanner::table())
            if (const std::optional<unsigned> slot = slotOf(known)) {
                made.places[*slot] = std::uint8_t(made.operators.size());
                made.operators.push_back(op);
            }
        return made;
    }();
    if (const std::optional<unsigned> slot = slotOf(name)) return index.operators[index.places[*slot]];
    // Reached by names the slots can't express, such as those of three characters. It keeps the
    // lookup right should the table gain such a name.
    const auto& operators = PDFContentScanner::table();
    const auto found = operators.find(name);
    return found != operators.end() ? found->second : nullptr;
}

} // namespace

void PDFContentScanner::nextLine() {
    // Starts from tlm, so the new line begins under the start of the old one: a leading of 14
    // moves it 14 units down in text space.
    tm = tlm = Affine::translation(0, -text.leading) * tlm;
}

void PDFContentScanner::show(std::string bytes) {
    std::vector<Part> parts(1);
    parts.front().string = std::move(bytes);
    show(parts);
}

void PDFContentScanner::show(const std::vector<Part>& parts) {
    // Without a font no width is known, so nothing is recorded and tm stays put. The depth test is
    // what keeps annotations and deeply nested forms out of the result.
    if (!text.font || shows.size() >= maxShows || depth > maxDepth) return;
    const Font& font = fonts[std::size_t(*text.font)];
    // From text space to the page: tm first, then ctm. It is fixed before the loop, so start and
    // end are both measured from the position before this show.
    const Affine trm = tm * ctm;
    const QPointF start = trm.map(QPointF(0, text.rise));
    double advance = 0;
    int count = 0;
    // At most a character a byte or a gap, written in place: growing the text glyph by glyph
    // cost more than the rest of the show.
    qsizetype most = 0;
    for (const Part& part : parts)
        most += part.string ? qsizetype(part.string->size()) : 1;
    // The buffer starts with undefined contents, so only the first `used` characters may be read;
    // the truncate after the loop cuts off the rest.
    QString characters(most, Qt::Uninitialized);
    QChar* written = characters.data();
    qsizetype used = 0;
    bool ascii = !font.twoByte;
    for (const Part& part : parts) {
        if (!part.string) {
            // Gaps are in thousandths of the font size and positive ones move back: -250 at size
            // 12 and scale 1 advances by 3, and being below -200 also writes a space.
            advance += part.adjust / -1000 * text.size * text.scale;
            // A wide gap in a TJ array stands for a word space.
            if (part.adjust < -200) written[used++] = u' ';
            continue;
        }
        const std::string& bytes = *part.string;
        // One-byte codes, most fonts', are measured from the font's table in a loop of their own.
        if (font.byteWidths && !font.twoByte) {
            // With width 500, glyph scale 0.001, size 12 and character spacing 0.5, a glyph
            // advances 500 * 0.001 * 12 + 0.5 = 6.5 before horizontal scaling.
            const std::array<double, 256>& widths = *font.byteWidths;
            for (const char byte : bytes) {
                const auto code = static_cast<unsigned char>(byte);
                const double wordGap = code == 32 ? text.wordSpace : 0;
                advance += (widths[code] * font.scale * text.size + text.charSpace + wordGap) * text.scale;
                // One code outside 32 to 126 turns `ascii` off for the whole show. Later
                // characters are then measured but not written, and the text is dropped at the
                // end.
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
            // If a two-byte string has an odd length, its last byte is taken as a code by itself.
            if (font.twoByte && i + 1 < bytes.size())
                code = code * 256 + static_cast<unsigned char>(bytes[i + 1]);
            double glyphWidth = font.defaultWidth;
            if (font.widths)
                if (const auto width = font.widths->find(code); width != font.widths->end()) glyphWidth = width->second;
            // Word spacing applies to the one-byte code 32 only; a two-byte code of 32 gets none.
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
    // The length of the transformed vertical unit vector gives the size on the page, whatever the
    // rotation: size 12 under a matrix that doubles heights is 24.
    const double size = text.size * std::hypot(trm.c, trm.d);
    // Only tm moves, so the next string continues here while tlm still marks the line start. This
    // happens even when count is 0: an array of gaps alone shifts the text after it.
    tm = Affine::translation(advance, 0) * tm;
    if (count > 0)
        shows.push_back({start, end, size, *text.font,
                         ascii ? std::optional(std::move(characters)) : std::nullopt, count});
}

QPDFObjectHandle PDFContentScanner::resource(const std::string& category,
                                             const std::string& name) const {
    // Searches from the innermost dictionary outwards. A form's own entry hides one of the same
    // name further out, and a name the form lacks is still found in the page's resources.
    for (auto it = resources_.rbegin(); it != resources_.rend(); ++it) {
        QPDFObjectHandle dictionary = it->dictionary;
        if (!dictionary.isDictionary()) continue;
        QPDFObjectHandle group = dictionary.getKey(category);
        if (group.isDictionary() && group.hasKey(name)) return group.getKey(name);
    }
    return QPDFObjectHandle::newNull();
}

bool PDFContentScanner::late() {
    constexpr long stepsBetweenClocks = 1024;
    // The clock is read on one call in 1024; the others return false, so an overrun is noticed
    // some calls late.
    if (++sinceClock_ < stepsBetweenClocks) return false;
    sinceClock_ = 0;
    return std::chrono::steady_clock::now() - started_ > maxScanTime;
}

void PDFContentScanner::draw(const std::string& name) {
    QPDFObjectHandle object = resource("/XObject", name);
    if (!object.isStream()) return;
    QPDFObjectHandle dictionary = object.getDict();
    QPDFObjectHandle subtype = dictionary.getKey("/Subtype");
    if (!subtype.isName()) return;
    if (subtype.getName() == "/Image") {
        // An image fills the unit square of user space, so the ctm alone places it: after `200 0 0
        // 100 50 60 cm` it covers 200 by 100 points from (50, 60).
        if (depth <= maxDepth) images.push_back(ctm.map(QRectF(0, 0, 1, 1)));
        return;
    }
    if (subtype.getName() == "/Form") drawForm(object);
}

void PDFContentScanner::drawForm(QPDFObjectHandle object) {
    QPDFObjectHandle dictionary = object.getDict();
    if (depth >= deepestDrawn) return;
    // The depth limit alone doesn't bound the work: a form that draws itself twice doubles the
    // count at each level, and this total stops it.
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
            // An entry that isn't a finite number counts as 0. Without a six-item array the matrix
            // keeps its default value.
            v[i] = item.isNumber() && std::isfinite(item.getNumericValue()) ? item.getNumericValue() : 0;
        }
        formMatrix = {v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    QPDFObjectHandle formResources = dictionary.getKey("/Resources");
    // The form's operators write straight into these members, so the caller's values are put back
    // afterwards. run() returns normally even when a budget runs out, so the restoring lines are
    // reached then too.
    const Affine savedCtm = ctm, savedTm = tm, savedTlm = tlm;
    const TextState savedText = text;
    ctm = formMatrix * ctm;
    ++depth;
    // Something is pushed even if the form names no resources, which keeps the pop below in
    // balance; names not found in it are looked up further out.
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
    // At least 7, and drawForm() adds one more, so show() and draw() record nothing here while the
    // operators are still run and counted.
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
            // For an appearance with several states, such as a check box's, /AS names the current
            // one. Without that name nothing is drawn.
            QPDFObjectHandle state = annotation.getKey("/AS");
            normal = state.isName() ? normal.getKey(state.getName()) : QPDFObjectHandle::newNull();
        }
        if (normal.isStream()) drawForm(normal);
    }
    depth = saved;
}

void PDFContentScanner::enter(QPDFObjectHandle resources) {
    // Pushed before any early return, so the caller can pop or clear without asking how this went.
    // The drawing number is new on each call, even for a dictionary entered before.
    resources_.push_back({resources, 0, drawings_++});
    if (!resources.isDictionary()) return;
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (!fonts.isDictionary()) return;
    // Every font of the dictionary is set up, shown or not.
    for (auto [name, font] : fonts.ditems()) {
        // A font entry spends from the operator budget as well as its own, so a page of huge font
        // dictionaries can run out before its first operator.
        if (exhausted_ || ++operators_ > maxOperators || ++fontResources_ > maxFontResources || late()) {
            exhausted_ = true;
            return;
        }
        ++resources_.back().fonts;
        if (!font.isDictionary()) continue;
        programLoads_ += programBytes(font);
        if (bytesLeft() == 0) {
            exhausted_ = true;
            return;
        }
    }
}

std::size_t PDFContentScanner::bytesLeft() const {
    const std::size_t spent = contentBytes_ + programLoads_;
    // Spending can pass the limit, as font programs are added whole; the comparison keeps the
    // unsigned subtraction from wrapping round to a huge allowance.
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
        // Made anew for each stream, because the bytes of the one before have been charged by
        // then. What it receives is appended to `data`.
        Allowance allowance(data, bytesLeft());
        const std::size_t before = data.size();
        // A damaged stream gives what decoded before the damage, as a text layer reads it.
        try {
            // No re-encoding, only general-purpose filters undone, warnings suppressed and no
            // retry announced.
            stream.pipeStreamData(&allowance, 0, qpdf_dl_generalized, true, false);
        } catch (const std::exception&) {
        }
        // Charged before the overrun test, so the bytes kept from a damaged or refused stream
        // count too.
        contentBytes_ += data.size() - before;
        if (allowance.over) {
            exhausted_ = true;
            return std::nullopt;
        }
        // Keeps the last token of one stream from running into the first of the next.
        data += '\n';
    }
    return data;
}

void PDFContentScanner::run(QPDFObjectHandle contents) {
    // Has to outlive the loop, since the lexer and the names it returns are views into this
    // string.
    const std::optional<std::string> data = decoded(contents);
    if (!data || data->empty()) return;
    PDFContentLexer lexer(*data);
    std::vector<PDFOperand> operands;
    // A damaged stream is read past its damage; what it showed stays recorded.
    while (!exhausted_) {
        const std::optional<std::string_view> name = lexer.next(operands);
        if (!name) break;
        // Ignored operators count as well, which bounds streams made of nothing but unknown names.
        if (++operators_ > maxOperators || late()) {
            exhausted_ = true;
            break;
        }
        if (const Operator found = operatorNamed(*name)) {
            Operands stack(operands);
            // Do comes back into run() from here with a lexer and operand list of its own. If a
            // budget runs out in there, the loop condition ends this level too.
            found(*this, stack);
        }
    }
}

void PDFContentScanner::scan(QPDFPageObjectHelper page) {
    // Clears the resource stack only: budgets, recorded shows and drawing state carry over if the
    // same scanner scans again.
    resources_.clear();
    // Takes resources inherited from the page tree as well; false asks for no private copy of a
    // shared dictionary, since it is only read.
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
