// The line that tells of a request held back for credentials: its sentence and its two
// answers.

#include "detail/HoldLine.h"
#include "style/Labels.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace lumera {
namespace {

// The expected three-item sentence has a comma before "and", which is the US English list form.
// Pinning ICU's default locale to en_US keeps that expectation independent of the machine. The
// default is shared by the whole process, so TearDown puts the earlier one back for later tests.
struct EnglishLists : ::testing::Test {
    // Read while the fixture is constructed, before SetUp runs, so it holds the locale from before
    // the change.
    icu::Locale saved = icu::Locale::getDefault();
    void SetUp() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en", "US"), status);
    }
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved, status);
    }
};

using SecretHoldSentence = EnglishLists;

TEST_F(SecretHoldSentence, NamesEachKindOnceByTheListRulesWithoutAFullStop) {
    EXPECT_EQ(SecretHoldLine::sentence({"AWS key"}), "AWS key in this text. Not sent");
    EXPECT_EQ(SecretHoldLine::sentence({"AWS key", "GitHub token", "private key"}),
              "AWS key, GitHub token, and private key in this text. Not sent");
}

TEST_F(SecretHoldSentence, ALongSentenceIsCutAtTheEndOfItsSecondLine) {
    SecretHoldLine line;
    QStringList kinds;
    for (int i = 0; i < 40; ++i)
        kinds << QStringLiteral("credential kind %1").arg(i);
    line.setKinds(kinds);
    const auto* words = line.findChild<StyledLabel*>();
    ASSERT_TRUE(words);
    // Forty kinds run far past two lines at this width. The limit is two line heights rounded up,
    // plus one pixel for rounding.
    const int width = 200;
    EXPECT_LE(words->heightForWidth(width), int(std::ceil(2 * words->style().line)) + 1);
}

TEST(SecretHoldLine, EachAnswerRunsOnlyItsOwnActionAndNeitherTakesTheFocus) {
    SecretHoldLine line;
    line.setKinds({"AWS key"});
    // The buttons need real positions before their x() values are compared and before they are
    // clicked, so the line is sized and shown first.
    line.resize(520, line.sizeHint().height());
    line.show();
    QSignalSpy sent(&line, &SecretHoldLine::send);
    QSignalSpy dismissed(&line, &SecretHoldLine::dismiss);
    const SecretAnswers& answers = line.answers();
    EXPECT_EQ(answers.dontSend->title(), "Don't send");
    EXPECT_EQ(answers.send->title(), "Send anyway");
    EXPECT_LT(answers.dontSend->x(), answers.send->x()) << "the primary answer comes first";

    QTest::mouseClick(answers.dontSend, Qt::LeftButton);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(sent.count(), 0);
    // Both counters are read after each click: dismissed must stay at 1 here, just as sent stayed
    // at 0 before.
    QTest::mouseClick(answers.send, Qt::LeftButton);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(dismissed.count(), 1);
    for (auto* button : {answers.dontSend, answers.send})
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

} // namespace
} // namespace lumera
