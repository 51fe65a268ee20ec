/*
 * Checks the line of text and the buttons shown for each reason an answer in the margin is held
 * back. A hold is made by a named constructor and turned into a line, which is compared whole:
 * text, first button and optional second button.
 */
#include "Library/Highlights/MarginHold.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

using namespace lumera;

namespace {

using Answer = MarginLine::Answer;
using Button = MarginLine::Button;

// The list joining follows the process's locale; these tests read English.
class MarginHoldTests : public ::testing::Test {
protected:
    // Read when the fixture is built, before SetUp changes the locale for the whole process.
    // TearDown puts it back even after a failed assertion, so other tests see the locale they
    // started with.
    icu::Locale saved = icu::Locale::getDefault();
    void SetUp() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en", "US"), status);
        ASSERT_TRUE(U_SUCCESS(status));
    }
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved, status);
    }
};

} // namespace

TEST_F(MarginHoldTests, EveryHoldHasItsLineAndButtons) {
    const Button settings{"Settings", Answer::settings};
    const Button tryAgain{"Try again", Answer::tryAgain};
    struct Case {
        MarginHold hold;
        MarginLine line;
    };
    // "AWS key" is given twice in the first secret case and named once. Sending anyway is always
    // the second button there, and the hold with nothing to read has no second button at all.
    const std::vector<Case> cases{
        {MarginHold::blocked(MemoryHold::aiOff),
         {"Read with AI is off", settings, Button::notNow()}},
        {MarginHold::blocked(MemoryHold::nothingConnected),
         {"Nothing connected", settings, Button::notNow()}},
        {MarginHold::blocked(MemoryHold::notSignedIn),
         {"Claude Code is not signed in", settings, Button::notNow()}},
        {MarginHold::secret({"AWS key", "GitHub token", "AWS key"}),
         {"AWS key and GitHub token in this text. Not sent.",
          {"Don\u2019t send", Answer::dismiss},
          Button{"Send anyway", Answer::sendAnyway}}},
        {MarginHold::secret({"private key"}),
         {"private key in this text. Not sent.",
          {"Don\u2019t send", Answer::dismiss},
          Button{"Send anyway", Answer::sendAnyway}}},
        {MarginHold::failed("Claude API error 500: boom"),
         {"Claude API error 500: boom", tryAgain, Button::notNow()}},
        {MarginHold::unanswered(), {"Not answered.", tryAgain, Button::notNow()}},
        {MarginHold::nothingToRead(),
         {"Nothing to read this from. Nothing was sent.",
          {"Dismiss", Answer::dismiss},
          std::nullopt}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(each.hold.line(), each.line) << each.line.text.toStdString();
    EXPECT_EQ(Button::notNow(), (Button{"Not now", Answer::dismiss}));
}

TEST_F(MarginHoldTests, SecretKindsKeepTheirFirstPlaceAndCanonicalTwinsCountOnce) {
    // The two spellings of "Clé" differ in code units, one composed and one with a combining
    // accent, but are canonically equal. Four entries therefore give three names in the spelling
    // met first, joined with commas and "and".
    const MarginLine line =
        MarginHold::secret({"Cl\u00e9 API", "token", "Cle\u0301 API", "password"}).line();
    EXPECT_EQ(line.text, "Cl\u00e9 API, token, and password in this text. Not sent.");
}

TEST_F(MarginHoldTests, TheReadsLineIsTheBlockedLine) {
    for (MemoryHold hold :
         {MemoryHold::aiOff, MemoryHold::nothingConnected, MemoryHold::notSignedIn})
        EXPECT_EQ(readsLine(hold), MarginHold::blocked(hold).line());
    MarginLine other = readsLine(MemoryHold::aiOff);
    // Changing just the answer behind the second button must make the lines unequal, so equality
    // covers what a button does and not only what it says.
    other.second->answer = Answer::open;
    EXPECT_NE(other, readsLine(MemoryHold::aiOff));
}
