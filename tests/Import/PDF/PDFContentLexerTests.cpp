#include "Import/PDF/PDFContentLexer.h"

#include <gtest/gtest.h>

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
