/*
 * Checks how typed text is split into words and quoted phrases and turned into a full-text query,
 * or into no query when nothing searchable is left.
 */
#include "Library/Search/LibrarySearch.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(LibrarySearch, FtsQueryQuotesEveryTermAndStarsWords) {
    // Quoting keeps punctuation such as the pluses of "C++" from being read as query syntax, and
    // the star, given to loose words but not to phrases, matches by prefix. An unclosed quote runs
    // to the end of the text.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"neural networks", "\"neural\"* \"networks\"*"},
        {"\"machine learning\" bias", "\"machine learning\" \"bias\"*"},
        {"\u00ABmachine learning\u00BB", "\"machine learning\""},
        {"\u201Emachine learning\u201C", "\"machine learning\""},
        {"\u201Copen quote words", "\"open quote words\""},
        {"a b", "\"a\"* \"b\"*"},
        {"foo\u00ABbar baz\u00BB", "\"foo\"* \"bar baz\""},
        {"one\ttwo\nthree", "\"one\"* \"two\"* \"three\"*"},
        {"\"in\tside\"", "\"in side\""},
        {"don't e-mail", "\"don't\"* \"e-mail\"*"},
        {"C++", "\"C++\"*"},
        {"Cafe\u0301", "\"Caf\u00E9\"*"},
        {"   ", std::nullopt},
        {"\u2014 ! ?", std::nullopt},
        {"\"\" \u00AB\u00BB", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(LibrarySearch::ftsQuery(text), expected) << text.toStdString();
}

TEST(LibrarySearch, TermsKeepPhraseSpacingAndTellPhrasesFromWords) {
    using Term = LibrarySearch::Term;
    // Spaces inside a phrase stay as typed, while the one before its closing quote is dropped.
    EXPECT_EQ(LibrarySearch::terms("  x \"a  b \" y"),
              (std::vector<Term>{{"x", false}, {"a  b", true}, {"y", false}}));
    EXPECT_EQ(LibrarySearch::cleaned("a\tb\u0007c"), "a b c");
    EXPECT_FALSE(LibrarySearch::hasToken("-- ++ \u2014"));
    EXPECT_TRUE(LibrarySearch::hasToken("\u00BD"));
}
