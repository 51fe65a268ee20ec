#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumera {

// One operand of a content-stream operator, as much of it as the scanner reads.
struct PDFOperand {
    enum class Kind { number, name, string, array, other };
    Kind kind = Kind::other;
    double number = 0;
    std::string text;              // a name with its slash, or a string's bytes
    std::vector<PDFOperand> items; // an array's
};

// Reads a decoded content stream operator by operator, with the operands before each, in
// one pass and without building an object for what the scanner ignores. Malformed bytes
// are skipped; an inline image's data is passed over whole.
class PDFContentLexer {
public:
    explicit PDFContentLexer(std::string_view data) : data_(data) {}

    // The next operator, with its operands (at most `mostOperands`, the first ones) in
    // `operands`; none at the end of the data.
    std::optional<std::string_view> next(std::vector<PDFOperand>& operands);

    static constexpr std::size_t mostOperands = 64;
    // Arrays and dictionaries inside one another deeper than this are read as one junk operand.
    static constexpr int deepestNesting = 32;

private:
    std::optional<PDFOperand> object(int depth);
    std::string_view word();
    std::string literal();
    std::string hex();
    std::string name();
    void skipDictionary();
    void skipSpace();
    void skipInlineImage();

    std::string_view data_;
    std::size_t at_ = 0;
    bool inImage_ = false;
};

} // namespace lumera
