/*
 * Checks the feedback shown after a capture, from the model that holds it to the card that turns
 * it into rows of text and the panel that floats it on the screen. Feedback enters through `show`,
 * whose flag says whether the window displays it (true) or the floating panel does (false), and
 * leaves through `hide` or a timer. The model tests each start with a new model on scratch
 * settings, because the model remembers in the settings that it has already told where highlights
 * are kept. Text sizes are shared by the whole process, so the test that changes them puts them
 * back.
 */
#include "capture/CaptureCard.h"
#include "capture/CaptureModel.h"
#include "capture/CapturePanel.h"
#include "style/Typography.h"

#include "app/shell/ScratchSettings.h"

#include <QSettings>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

Highlight highlight(const QString& text) {
    Highlight marked;
    marked.text = text;
    marked.documentTitle = QStringLiteral("Notes");
    marked.kind = Highlight::Kind::sentence;
    return marked;
}

// Runs the event loop until `done` or two seconds pass.
template <typename Done> bool waitFor(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition that came true in the last round of events
    // still counts although the time is up.
    return done();
}

class CaptureModelTest : public ::testing::Test {
protected:
    // Declared before the model, so the scratch settings are in place when the model is built and
    // stay until it is destroyed.
    test::NativeScratchSettings settings;
    CaptureModel model;
};

} // namespace

TEST_F(CaptureModelTest, FirstHighlightCardStatesWhereHighlightsAreKeptOnce) {
    model.show({CaptureModel::Highlighted{highlight("First")}}, true);
    EXPECT_TRUE(model.statesMemory());
    EXPECT_TRUE(QSettings().value("memoryStated").toBool());

    // Feedback of another kind in between ends the statement on the first card. The second
    // highlight then shows that the stored flag, not the previous feedback, keeps it from
    // returning.
    model.show({CaptureModel::Nothing{"Nothing selected"}}, true);
    EXPECT_FALSE(model.statesMemory());
    model.show({CaptureModel::Highlighted{highlight("Second")}}, true);
    EXPECT_FALSE(model.statesMemory());
}

TEST_F(CaptureModelTest, SameFeedbackIsSilentButRestartsTheTimer) {
    int changes = 0;
    QObject::connect(&model, &CaptureModel::feedbackChanged, [&] { ++changes; });
    model.show({CaptureModel::Nothing{"Ready"}}, true);
    // Equal feedback emits no signal, so the count stays at 1, yet a dismissal must still be
    // pending afterwards.
    model.show({CaptureModel::Nothing{"Ready"}}, true);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(model.dismissalPending());
    // Hiding clears the feedback and cancels the pending dismissal. It counts as a change, which
    // brings the total to 2.
    model.hide();
    EXPECT_EQ(model.feedback(), std::nullopt);
    EXPECT_FALSE(model.dismissalPending());
    EXPECT_EQ(changes, 2);
}

TEST_F(CaptureModelTest, DismissesItselfAfterItsTime) {
    model.show({CaptureModel::Failed{"highlight", "The library is busy"}}, true);
    // Replaces the usual display time with 20 ms. The timer fires only while events are processed,
    // hence the wait on the event loop.
    model.dismiss(std::chrono::milliseconds(20));
    EXPECT_TRUE(waitFor([&] { return !model.feedback(); }));
}

TEST_F(CaptureModelTest, PanelComesAndGoesWithTheWindowFlag) {
    model.show({CaptureModel::Nothing{"On the panel"}}, false);
    ASSERT_NE(model.panel(), nullptr);
    EXPECT_TRUE(model.panel()->isVisible());
    model.show({CaptureModel::Nothing{"In the window"}}, true);
    EXPECT_TRUE(model.inWindow());
    EXPECT_FALSE(model.panel()->isVisible());
}

TEST_F(CaptureModelTest, CardRowsFollowTheFeedback) {
    CaptureCard card(model, false);
    model.show({CaptureModel::Failed{"highlight", "The library is busy"}}, true);
    auto rows = card.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "Couldn't highlight that");
    EXPECT_EQ(rows[1].text, "The library is busy");

    model.show({CaptureModel::Highlighted{highlight("A line worth keeping.")}}, true);
    rows = card.rows();
    // The fourth row is there because this is the first highlight on new scratch settings; the
    // failure shown before it did not use up the statement.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "Highlighted");
    EXPECT_EQ(rows[1].text, "A line worth keeping.");
    EXPECT_EQ(rows[1].maxLines, 3);
    EXPECT_EQ(rows[3].text, "Stored on this computer. Nothing is sent");
}

TEST_F(CaptureModelTest, CardWidthAndTextSizes) {
    CaptureCard card(model, false);
    EXPECT_EQ(card.cardWidth(), 380);
    card.setFitting(300);
    // The card takes the smaller of the offered width and 380: an offer of 300 gives 300, an offer
    // of 500 gives 380.
    EXPECT_EQ(card.cardWidth(), 300);
    card.setFitting(500);
    EXPECT_EQ(card.cardWidth(), 380);
    struct Case {
        double interfaceSize, title, titleLine, quote, quoteLine;
    };
    // In both cases the title is 3 above the interface size and the quote 2 above it: 13 gives 16
    // and 15, 15 gives 18 and 17.
    for (const Case& c : {Case{13, 16, 22, 15, 21}, Case{15, 18, 25, 17, 24}}) {
        Typography::shared().setInterfaceSize(c.interfaceSize);
        EXPECT_EQ(CaptureCard::titleStyle().size, c.title);
        EXPECT_EQ(CaptureCard::titleStyle().line, c.titleLine);
        EXPECT_EQ(CaptureCard::quoteStyle().size, c.quote);
        EXPECT_EQ(CaptureCard::quoteStyle().line, c.quoteLine);
        EXPECT_TRUE(CaptureCard::quoteStyle().oldStyle);
    }
    // The typography object is shared, so tests that run later would measure with size 15 without
    // this.
    Typography::shared().setInterfaceSize(Typography::defaultInterfaceSize);
}

TEST_F(CaptureModelTest, LongQuoteStopsAtThreeLines) {
    CaptureCard card(model, false);
    model.show({CaptureModel::Highlighted{highlight(QString("word ").repeated(400))}}, true);
    const auto rows = card.rows();
    // The quote is 2000 characters long and would wrap far beyond three lines at this width; the
    // row's line limit caps the count.
    EXPECT_EQ(CaptureCard::lineCount(rows[1], 348), 3);
    EXPECT_EQ(CaptureCard::lineCount(rows[0], 348), 1);
    EXPECT_LT(card.sizeHint().height(), 220);
}

TEST(CapturePanel, SitsSixteenInFromTheTopRight) {
    // The right edge is 0 + 1920, less the width 380 and the margin 16, which gives x = 1524; y is
    // 30 + 16 = 46. On the second screen 1920 + 1280 - 300 - 16 gives 2884, so the screen's own
    // offset has to be counted in.
    EXPECT_EQ(CapturePanel::origin(QRect(0, 30, 1920, 1050), QSize(380, 96)), QPoint(1524, 46));
    EXPECT_EQ(CapturePanel::origin(QRect(1920, 0, 1280, 1024), QSize(300, 120)), QPoint(2884, 16));
}
