#include "Import/PDF/PDFContentLexer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>

namespace lumera {

namespace {

// What each byte is to the lexer, looked up once a byte: a stream is read byte by byte, and
// the tests a byte took in turn cost more than the reading.
enum class ByteKind : std::uint8_t { regular, space, delimiter };
constexpr std::array<ByteKind, 256> byteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (const char c : {' ', '\n', '\r', '\t', '\f', '\0'})
        kinds[static_cast<unsigned char>(c)] = ByteKind::space;
    for (const char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        kinds[static_cast<unsigned char>(c)] = ByteKind::delimiter;
    return kinds;
}();

bool isContentSpace(char c) {
    return byteKinds[static_cast<unsigned char>(c)] == ByteKind::space;
}

bool isRegularCharacter(char c) {
    return byteKinds[static_cast<unsigned char>(c)] == ByteKind::regular;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether the word is in the form of a number, a sign, digits and at most one point, a digit
// at least, and its value in `value` when it is. Most words of a stream are asked: an
// optional made for each answer cost more than the answer.
bool numberIn(std::string_view word, double& value) {
    std::size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    bool digit = false, point = false;
    // The digits as a whole number, and how many stand after the point.
    std::uint64_t whole = 0;
    int count = 0, decimals = 0;
    for (std::size_t j = i; j < word.size(); ++j) {
        const char c = word[j];
        if (c >= '0' && c <= '9') {
            digit = true;
            if (++count <= 15) whole = whole * 10 + std::uint64_t(c - '0');
            decimals += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digit) return false;
    const bool negative = word[0] == '-';
    // Nearly every number of a page has few digits: a whole number below 2^53 divided by an
    // exact power of ten is rounded once, to the very double from_chars gives.
    if (count <= 15) {
        static constexpr double tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        value = double(whole) / tens[decimals];
        if (negative) value = -value;
        return true;
    }
    std::string_view digits = word.substr(i);
    value = 0;
    // A lone trailing point ("5.") is the number before it.
    if (digits.back() == '.') digits.remove_suffix(1);
    if (digits.front() == '.') {
        // ".5": from_chars needs a digit before the point.
        std::string padded = "0" + std::string(digits);
        std::from_chars(padded.data(), padded.data() + padded.size(), value);
    } else {
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    }
    if (negative) value = -value;
    return true;
}

PDFOperand numberOperand(double value) {
    PDFOperand operand;
    operand.kind = PDFOperand::Kind::number;
    operand.number = value;
    return operand;
}

} // namespace

void PDFContentLexer::skipSpace() {
    while (at_ < data_.size()) {
        const char c = data_[at_];
        if (isContentSpace(c)) {
            ++at_;
        } else if (c == '%') {
            while (at_ < data_.size() && data_[at_] != '\n' && data_[at_] != '\r')
                ++at_;
        } else {
            return;
        }
    }
}

std::string_view PDFContentLexer::word() {
    const std::size_t start = at_;
    while (at_ < data_.size() && isRegularCharacter(data_[at_]))
        ++at_;
    return data_.substr(start, at_ - start);
}

std::string PDFContentLexer::name() {
    std::string found = "/";
    ++at_;
    while (at_ < data_.size() && isRegularCharacter(data_[at_])) {
        const char c = data_[at_];
        if (c == '#' && at_ + 2 < data_.size() && hexValue(data_[at_ + 1]) >= 0 && hexValue(data_[at_ + 2]) >= 0) {
            found += char(hexValue(data_[at_ + 1]) * 16 + hexValue(data_[at_ + 2]));
            at_ += 3;
            continue;
        }
        found += c;
        ++at_;
    }
    return found;
}

std::string PDFContentLexer::literal() {
    std::string found;
    int depth = 1;
    ++at_;
    while (at_ < data_.size()) {
        // Plain bytes are taken a stretch at a time.
        std::size_t plain = at_;
        while (plain < data_.size() && data_[plain] != '\\' && data_[plain] != '(' && data_[plain] != ')' &&
               data_[plain] != '\r')
            ++plain;
        if (plain > at_) {
            found.append(data_.data() + at_, plain - at_);
            at_ = plain;
            continue;
        }
        const char c = data_[at_++];
        if (c == '\\') {
            if (at_ >= data_.size()) break;
            const char e = data_[at_++];
            switch (e) {
            case 'n': found += '\n'; break;
            case 'r': found += '\r'; break;
            case 't': found += '\t'; break;
            case 'b': found += '\b'; break;
            case 'f': found += '\f'; break;
            case '\r':
                // A backslash before a line end joins the lines.
                if (at_ < data_.size() && data_[at_] == '\n') ++at_;
                break;
            case '\n':
                break;
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int digits = 1; digits < 3 && at_ < data_.size() && data_[at_] >= '0' && data_[at_] <= '7';
                         ++digits)
                        value = value * 8 + (data_[at_++] - '0');
                    found += char(value & 0xFF);
                } else {
                    found += e;
                }
            }
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) break;
        } else if (c == '\r') {
            // Line ends inside a string read as one newline.
            if (at_ < data_.size() && data_[at_] == '\n') ++at_;
            found += '\n';
            continue;
        }
        found += c;
    }
    return found;
}

std::string PDFContentLexer::hex() {
    std::string found;
    int high = -1;
    ++at_;
    while (at_ < data_.size()) {
        const char c = data_[at_++];
        if (c == '>') break;
        const int value = hexValue(c);
        if (value < 0) continue;
        if (high < 0) {
            high = value;
        } else {
            found += char(high * 16 + value);
            high = -1;
        }
    }
    if (high >= 0) found += char(high * 16);
    return found;
}

void PDFContentLexer::skipDictionary() {
    // Dictionaries and arrays counted together, without recursion, however deep they nest.
    int level = 0;
    while (at_ < data_.size()) {
        skipSpace();
        if (at_ >= data_.size()) return;
        const char c = data_[at_];
        const bool pair = at_ + 1 < data_.size() && data_[at_ + 1] == c;
        if (c == '(') {
            literal();
        } else if (c == '<' && pair) {
            ++level;
            at_ += 2;
        } else if (c == '<') {
            hex();
        } else if (c == '[') {
            ++level;
            ++at_;
        } else if ((c == '>' && pair) || c == ']') {
            at_ += c == '>' ? 2 : 1;
            if (--level <= 0) return;
        } else if (isRegularCharacter(c)) {
            word();
        } else {
            ++at_;
        }
    }
}

void PDFContentLexer::skipInlineImage() {
    // The data begins after one white-space byte and ends at "EI" between white space (or
    // the end).
    std::size_t from = at_ + 1;
    while (from + 1 < data_.size()) {
        const std::size_t found = data_.find("EI", from);
        if (found == std::string_view::npos) break;
        const bool before = found > 0 && isContentSpace(data_[found - 1]);
        const bool after = found + 2 >= data_.size() || !isRegularCharacter(data_[found + 2]);
        if (before && after) {
            at_ = found;
            return;
        }
        from = found + 1;
    }
    at_ = data_.size();
}

std::optional<PDFOperand> PDFContentLexer::object(int depth) {
    const char c = data_[at_];
    if (c == '/') {
        PDFOperand operand;
        operand.kind = PDFOperand::Kind::name;
        operand.text = name();
        return operand;
    }
    if (c == '(' || (c == '<' && !(at_ + 1 < data_.size() && data_[at_ + 1] == '<'))) {
        PDFOperand operand;
        operand.kind = PDFOperand::Kind::string;
        operand.text = c == '(' ? literal() : hex();
        return operand;
    }
    if (c == '<' || (c == '[' && depth >= deepestNesting)) {
        skipDictionary();
        return PDFOperand();
    }
    if (c == '[') {
        ++at_;
        PDFOperand array;
        array.kind = PDFOperand::Kind::array;
        for (;;) {
            skipSpace();
            if (at_ >= data_.size()) return array;
            const char d = data_[at_];
            if (d == ']') {
                ++at_;
                return array;
            }
            if (isRegularCharacter(d)) {
                double number = 0;
                array.items.push_back(numberIn(word(), number) ? numberOperand(number) : PDFOperand());
                continue;
            }
            if (std::optional<PDFOperand> item = object(depth + 1)) array.items.push_back(std::move(*item));
        }
    }
    // A stray closing bracket, brace or parenthesis: junk.
    ++at_;
    return std::nullopt;
}

std::optional<std::string_view> PDFContentLexer::next(std::vector<PDFOperand>& operands) {
    operands.clear();
    if (inImage_) {
        inImage_ = false;
        skipInlineImage();
    }
    for (;;) {
        skipSpace();
        if (at_ >= data_.size()) return std::nullopt;
        if (isRegularCharacter(data_[at_])) {
            const std::string_view found = word();
            // Numbers, most operands, are written in their place on the stack.
            if (double number = 0; numberIn(found, number)) {
                if (operands.size() < mostOperands) {
                    PDFOperand& operand = operands.emplace_back();
                    operand.kind = PDFOperand::Kind::number;
                    operand.number = number;
                }
            } else if (found == "true" || found == "false" || found == "null") {
                if (operands.size() < mostOperands) operands.emplace_back();
            } else {
                if (found == "ID") inImage_ = true;
                return found;
            }
            continue;
        }
        std::optional<PDFOperand> operand = object(0);
        if (operand && operands.size() < mostOperands) operands.push_back(std::move(*operand));
    }
}

} // namespace lumera
