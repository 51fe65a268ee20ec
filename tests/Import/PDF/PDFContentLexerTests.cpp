#include "Import/PDF/PDFContentLexer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace lumera;

namespace {

// Every operator of `data` with its operands written out: numbers as themselves, names and
// strings as their text in quotes, arrays in brackets, anything else as "?".
std::string lexedOperators(const std::string& data) {
    std::function<std::string(const PDFOperand&)> written = [&](const PDFOperand& operand) -> std::string {
        switch (operand.kind) {
        case PDFOperand::Kind::number: {
            std::string number = std::to_string(operand.number);
            number.erase(number.find_last_not_of('0') + 1);
            if (number.back() == '.') number.pop_back();
            return number;
        }
        case PDFOperand::Kind::name:
        case PDFOperand::Kind::string:
            return "'" + operand.text + "'";
        case PDFOperand::Kind::array: {
            std::string items = "[";
            for (const PDFOperand& item : operand.items)
                items += (items.size() > 1 ? " " : "") + written(item);
            return items + "]";
        }
        case PDFOperand::Kind::other:
            return "?";
        }
        return {};
    };
    PDFContentLexer lexer(data);
    std::vector<PDFOperand> operands;
    std::string out;
    while (const auto name = lexer.next(operands)) {
        for (const PDFOperand& operand : operands)
            out += written(operand) + " ";
        out += std::string(*name) + "; ";
    }
    return out;
}

} // namespace

TEST(PDFContentLexerTests, OperandsOfEveryKindReachTheirOperator) {
    struct Case {
        const char* data;
        const char* lexed;
    };
    const std::vector<Case> cases{
        {"BT /F1 12 Tf 72 -7.5 Td ET", "BT; '/F1' 12 Tf; 72 -7.5 Td; ET; "},
        {"+.5 -3. 4 cm", "0.5 -3 4 cm; "},
        {"(a (nested) b) Tj", "'a (nested) b' Tj; "},
        {"(tab\\tback\\\\slash\\)\\101\\7) Tj", "'tab\tback\\slash)A\a' Tj; "},
        {"(one\\\nline) Tj", "'oneline' Tj; "},
        {"<48 65 6c6C 6> Tj", "'Hell`' Tj; "},
        {"/A#20B Do", "'/A B' Do; "},
        {"[(Hel) -250 (lo)] TJ", "['Hel' -250 'lo'] TJ; "},
        {"[[1 [2]] x] TJ", "[[1 [2]] ?] TJ; "},
        {"/Span << /ActualText (x) /N [1 2] >> BDC EMC", "'/Span' ? BDC; EMC; "},
        {"true null 1 d0 % a comment 9 Tf\n2 w", "? ? 1 d0; 2 w; "},
        {"1.2.3 Q", "1.2.3; Q; "},
        {") ] > } { q", "q; "},
        {"(open to the end Tj", ""},
        {"T* ' \"", "T*; '; \"; "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lexedOperators(c.data), c.lexed) << c.data;
}

// A number operand is the double nearest its decimal text, as strtod rounds it, for short
// numbers and long ones alike; a lone point and a sign keep their meaning.
TEST(PDFContentLexerTests, NumbersAreTheNearestDoubles) {
    std::vector<std::string> words{"0.1", "0.3", "-0", "+.5", "5.", "-.000001", "123456789012345",
                                   "1234567890123456", "0.123456789012345", "0.1234567890123456",
                                   "9007199254740993", "000000000000000000001.5", "99999999999999.9",
                                   "612.000000000000001"};
    // Every length and place of the point up to past the short ones' limit, with digits that
    // round both ways.
    std::uint64_t state = 12345;
    for (int k = 0; k < 4000; ++k) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const int length = 1 + int((state >> 33) % 18);
        std::string word = (state >> 13) % 2 ? "-" : "";
        for (int d = 0; d < length; ++d)
            word += char('0' + (state >> (d * 3 % 60)) % 10);
        word.insert(word.size() - std::size_t((state >> 40) % std::uint64_t(length + 1)), ".");
        words.push_back(word);
    }
    for (const std::string& word : words) {
        const std::string data = word + " w";
        PDFContentLexer lexer(data);
        std::vector<PDFOperand> operands;
        ASSERT_TRUE(lexer.next(operands)) << word;
        ASSERT_EQ(operands.size(), 1u) << word;
        const double expected = std::strtod(word.c_str(), nullptr);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(operands.front().number), std::bit_cast<std::uint64_t>(expected))
            << word;
    }
}

TEST(PDFContentLexerTests, InlineImageDataIsPassedOverWhole) {
    // The data holds bytes that would read as operators, and an "EI" inside a word.
    std::string data = "q BI /W 2 /H 2 ID ";
    data += std::string("Tj\0\xff(EIx", 8);
    data += " EI Q";
    EXPECT_EQ(lexedOperators(data), "q; BI; '/W' 2 '/H' 2 ID; EI; Q; ");
    EXPECT_EQ(lexedOperators("BI ID no end in sight"), "BI; ID; ");
}

TEST(PDFContentLexerTests, DeepNestingAndManyOperandsStayBounded) {
    // A million brackets nest no deeper than the lexer allows, and end.
    EXPECT_EQ(lexedOperators(std::string(1'000'000, '[') + " Q"), "");
    const int kept = PDFContentLexer::deepestNesting;
    EXPECT_EQ(lexedOperators(std::string(1'000'000, '[') + std::string(1'000'000, ']') + " Q"),
              std::string(std::size_t(kept), '[') + "?" + std::string(std::size_t(kept), ']') + " Q; ");
    EXPECT_EQ(lexedOperators(std::string(500'000, '<') + " Q"), "");

    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += "1 ";
    many += "re";
    PDFContentLexer lexer(many);
    std::vector<PDFOperand> operands;
    const auto name = lexer.next(operands);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "re");
    EXPECT_EQ(operands.size(), PDFContentLexer::mostOperands);
}
