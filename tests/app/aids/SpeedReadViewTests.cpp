// The speed-read screen over a real stored session: what the stage shows for words, cards
// and in-page steps, its clicks, the controls and their dimming, and the reader column
// showing the screen and going back to the page.

#include "../reader/ReaderTestSupport.h"
#include "aids/AidsViews.h"
#include "aids/SpeedReadCard.h"
#include "aids/SpeedReadChrome.h"
#include "aids/SpeedReadContext.h"
#include "aids/SpeedReadStage.h"
#include "aids/SpeedReadView.h"
#include "aids/SpeedReadWordView.h"
#include "panes/ReadingColumn.h"
#include "panes/ReadingPanesHost.h"
#include "style/Appearance.h"
#include "style/Palette.h"
#include "style/SteadyFrames.h"

#include <QAccessible>
#include <QImage>
#include <QScreen>
#include <QTest>

namespace lumera::testing {
namespace {

using Tag = SpeedReadStage::Tag;

Block block(const QString& id, Block::Kind kind, const QString& text) {
    return Block{id, std::move(kind), {Run{text}}, {}, {}, {}};
}

// The text as a reader sees it, without the cuts around the pivot, so frames can be compared and
// read in messages.
QString joined(const FrameText& text) {
    QString all;
    for (const auto& piece : text.pieces)
        all += piece.text;
    return all;
}

// The least a reading column needs around it: no next document, no notes, no folding, and calls
// that do nothing.
class NoHost : public ReadingPanesHost {
public:
    std::optional<LibrarySummary> nextDocument(const QUuid&) const override { return std::nullopt; }
    void openDocument(const QUuid&) override {}
    void leaveReader() override {}
    std::optional<QString> homeProject(const QUuid&) const override { return std::nullopt; }
    bool foldsPanes() const override { return false; }
    bool showsCompanionColumn() const override { return true; }
    std::vector<MarginThread> noteThreads(const ReaderSession&) const override { return {}; }
    void goToNote(const ReaderSession&, const MarginThread&) override {}
    void onNotesChange(const ReaderSession&, QObject*, std::function<void()>) override {}
    ReadingDesk readingDesk() const override { return {}; }
    ReadWithClaudeState readWithClaudeState() const override { return ReadWithClaudeState::off; }
    void onReadWithClaudeChange(QObject*, std::function<void()>) override {}
};

// The screen lying on a window's paper, as in the reading column, shown.
struct ScreenOnPaper {
    explicit ScreenOnPaper(ReaderSession& session) : view(session, &window) {
        // The words are drawn over the window's own background. Filling it makes what is grabbed
        // from the screen opaque.
        window.setAutoFillBackground(true);
        window.resize(900, 600);
        view.resize(window.size());
        window.show();
    }
    // Must stay declared before the view. The view takes the window as its parent while it is
    // constructed, and is destroyed first, so the window no longer has it as a child to delete
    // when its own turn comes.
    QWidget window;
    SpeedReadView view;
};

class SpeedReadViewTest : public ReaderStoreTest {
protected:
    // The motion setting is shared by the process and another fixture turns it on, so it is
    // cleared here; the tests of the dimming controls need their fades.
    void SetUp() override { AppearanceState::shared().setReduceMotion(false); }

    // Stores the document, opens it by its id and switches from the page to speed reading. The
    // session comes back paused, at the start of the text.
    std::unique_ptr<ReaderSession> speedReading(std::vector<Block> blocks) {
        const Document made = document(std::move(blocks));
        stored(made);
        auto session = open(made.id);
        session->setPaneSize(QSizeF(900, 700));
        session->toggleStyle();
        return session;
    }
    // Advancing by nothing fires the timers that are already due, so play has taken effect when
    // this returns although the test's clock has not moved.
    void play(ReaderSession& session) {
        session.speedReading().play();
        time->advance(0);
    }
};

TEST_F(SpeedReadViewTest, TheStageShowsTheFrameAtThePositionAndClicksPlayAndPause) {
    auto session = speedReading({paragraph("b1", prose("Alpha", 40))});
    SpeedReadStage stage(*session);
    stage.resize(700, 400);
    EXPECT_FALSE(stage.card());
    // The expected text is worked out from the session and the other is read from the widget, so
    // the two agree only if the widget was brought up to date.
    EXPECT_EQ(joined(stage.words()->text()), joined(SpeedReadStage::frameText(*session)));
    EXPECT_TRUE(joined(stage.words()->text()).startsWith("Alpha"));
    EXPECT_EQ(stage.spokenName(), "Paused");
    EXPECT_TRUE(stage.spokenValue().startsWith("Alpha reading"));

    QTest::mouseClick(&stage, Qt::LeftButton, {}, QPoint(350, 200));
    EXPECT_TRUE(session->speedReading().playing());
    EXPECT_EQ(stage.spokenName(), "Playing");
    // Three seconds of the test's own clock, which pass at once and bring the frames due in them.
    time->advance(3);
    EXPECT_GT(session->position(), 0);
    EXPECT_EQ(joined(stage.words()->text()), joined(SpeedReadStage::frameText(*session))) << "the frame follows";
    QTest::mouseClick(&stage, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(session->speedReading().playing()) << "the whole stage is the hit area";
}

TEST_F(SpeedReadViewTest, ACardTokenShowsTheCardAndAClickGoesPastIt) {
    auto session = speedReading({paragraph("b1", QStringLiteral("Short one.")),
                                 block("t", Block::Kind::table({{"Name", "Age"}, {"Ann", "3"}}), QString()),
                                 paragraph("b3", prose("After", 20))});
    SpeedReadStage stage(*session);
    stage.resize(700, 400);
    int card = -1;
    // Looks for the first token that is not a word, which here is the table's. The index stays at
    // -1 if there is none, and the assertion stops the test before it is used.
    for (const auto& token : session->plan().tokens)
        if (!token.isWord()) {
            card = session->plan().indexOf(token);
            break;
        }
    ASSERT_GE(card, 0);
    // Moving the position by hand while paused must change the stage at once, from words to card
    // and back.
    session->setPosition(card);
    ASSERT_TRUE(stage.card()) << "a card token without a step";
    EXPECT_EQ(stage.card()->block().id, "t");
    EXPECT_EQ(stage.spokenHint(), "Space or Return continues");
    session->setPosition(0);
    EXPECT_FALSE(stage.card());

    // In the card phase even a word token's block shows as its card.
    session->setPosition(card);
    play(*session);
    time->advance(2);
    if (session->phase() == ReaderSession::Phase::card) {
        ASSERT_TRUE(stage.card());
        QTest::mouseClick(&stage, Qt::LeftButton, {}, QPoint(350, 200));
        EXPECT_EQ(session->phase(), ReaderSession::Phase::reading);
        // Leaving the card phase is not enough: with the position still on the card's token, the
        // stage would show the card again.
        EXPECT_GT(session->position(), card);
    }
}

TEST_F(SpeedReadViewTest, AnInPageStepOnACardShowsItsWordsCentred) {
    auto session = speedReading({paragraph("b1", QStringLiteral("Look here.")),
                                 codeBlock("c", QStringLiteral("make build\nmake test")),
                                 paragraph("b3", prose("After", 20))});
    SpeedReadStage stage(*session);
    stage.resize(700, 400);
    play(*session);
    // Steps the clock by a tenth of a second until the first step inside the code block, for four
    // seconds at most, so a loop that never gets there fails at the assertion below instead of
    // hanging.
    for (int i = 0; i < 40 && !session->speedReading().inlineFrame(); ++i)
        time->advance(0.1);
    ASSERT_TRUE(session->speedReading().inlineFrame()) << "the loop steps through the code block";
    EXPECT_FALSE(stage.card()) << "a step shows words, not the card";
    const FrameText shown = stage.words()->text();
    // Steps come in several styles, and the one named frame keeps the pivot; the others are
    // centred.
    EXPECT_EQ(shown.centered, session->speedReading().inlineFrame()->style != InlineFrame::Style::frame);
    EXPECT_TRUE(joined(shown).contains("make"));
}

TEST_F(SpeedReadViewTest, TagsNameTheBlockUnlessAPinSpeaks) {
    const Block heading = block("h", Block::Kind::heading(2), "Title");
    // The second number is the item's place in its list and becomes the tag "3."; an item without
    // one gets a bullet.
    const Block third = block("l", Block::Kind::listItem(0, 3), "Third");
    const Block bullet = block("l", Block::Kind::listItem(0), "Point");
    const Block text = paragraph("p", "Words.");
    // The flag tells a tag in words from a bare list mark: true for "Heading" and "Quote", false
    // for "3." and the bullet.
    EXPECT_EQ(SpeedReadStage::tag({}, heading), (Tag{"Heading", true}));
    EXPECT_EQ(SpeedReadStage::tag({}, block("q", Block::Kind::quote(), "Said")), (Tag{"Quote", true}));
    EXPECT_EQ(SpeedReadStage::tag({}, third), (Tag{"3.", false}));
    EXPECT_EQ(SpeedReadStage::tag({}, bullet), (Tag{"\u2022", false}));
    EXPECT_EQ(SpeedReadStage::tag({}, text), std::nullopt);
    // The pin's words replace the item's own mark, and the flag turns true with them.
    EXPECT_EQ(SpeedReadStage::tag("List \u00B7 3 of 5", third), (Tag{"List \u00B7 3 of 5", true}));

    auto session = speedReading({heading, paragraph("b1", prose("Alpha", 20))});
    EXPECT_EQ(SpeedReadStage::tag(*session), (Tag{"Heading", true}));
    // Three past the end of the tokens. Tag, words and spoken value must all come out empty
    // instead of reading a token that does not exist.
    session->setPosition(int(session->plan().tokens.size()) + 3);
    EXPECT_EQ(SpeedReadStage::tag(*session), std::nullopt) << "outside the plan: only the ticks";
    SpeedReadStage stage(*session);
    stage.resize(700, 400);
    EXPECT_TRUE(stage.words()->text().pieces.empty());
    EXPECT_EQ(stage.spokenValue(), "");
}

TEST_F(SpeedReadViewTest, ThePausedContextShowsOnlyWhilePausedAndKeepsItsRoom) {
    auto session = speedReading({paragraph("b1", prose("Alpha", 60))});
    SpeedReadStage stage(*session);
    stage.resize(700, 400);
    stage.show();
    // Taken while the context is showing and compared once it has gone: it has to vanish without
    // giving up its place in the layout.
    const QRect room = stage.context()->geometry();
    EXPECT_TRUE(stage.context()->isShowing());
    play(*session);
    EXPECT_FALSE(stage.context()->isShowing());
    EXPECT_EQ(stage.context()->geometry(), room) << "the words do not move";
    // Pausing brings the context back with no event loop turn and no clock step in between.
    session->speedReading().pause();
    EXPECT_TRUE(stage.context()->isShowing());
    EXPECT_FALSE(stage.context()->text().text.isEmpty());
}

TEST_F(SpeedReadViewTest, TheControlsStepTheSpeedShowTheTimeAndDimWhilePlaying) {
    auto session = speedReading({paragraph("b1", prose("Alpha", 200))});
    SpeedReadChrome chrome(*session);
    chrome.resize(700, chrome.sizeHint().height());
    chrome.show();
    EXPECT_TRUE(chrome.timeText().endsWith(" left"));
    EXPECT_EQ(SpeedReadChrome::sectionText(*session), "Section 1 of 1");

    // Starts at the top speed, so a step up has nowhere to go and must leave the value alone.
    session->speedReading().setWPM(900);
    session->speedReading().stepSpeed(1);
    EXPECT_EQ(session->speedReading().wpm(), 900) << "no faster than 900";

    EXPECT_EQ(chrome.opacity(), 1);
    QTest::mouseClick(chrome.playButton(), Qt::LeftButton);
    EXPECT_TRUE(session->speedReading().playing());
    EXPECT_EQ(chrome.opacity(), 1) << "readable for a moment after play";
    // The fade runs in real time, so it is waited for and not brought about with the test's clock.
    // The limit of 0.36 lies just above the resting 0.35.
    EXPECT_TRUE(waitFor([&] { return chrome.opacity() <= 0.36; }, 3000));
    session->speedReading().pause();
    EXPECT_TRUE(waitFor([&] { return chrome.opacity() >= 0.999; }, 1000));

    // Turned on before play starts, so the fade heads for 0.7. The range is bounded below as well,
    // since controls on their way to 0.35 would also fall under 0.71.
    AppearanceState::shared().setHighContrast(true);
    session->speedReading().play();
    EXPECT_TRUE(waitFor([&] { return chrome.opacity() <= 0.71 && chrome.opacity() >= 0.69; }, 3000))
        << "with more contrast the controls stay at 0.7";
    // Restored before the pause, as the option is shared with the tests that follow.
    AppearanceState::shared().setHighContrast(false);
    session->speedReading().pause();

    QTest::mouseClick(chrome.backButton(), Qt::LeftButton);
    EXPECT_EQ(session->style(), ReaderSession::Style::dizera) << "back to the page";
}

// Where the red pivot letter stands in a row band of an image: the middle of its red pixels.
std::optional<double> redMiddle(const QImage& image, const QRect& band) {
    // Pixels within 40 of this colour in each channel count, which takes in part of the letter's
    // softened edges and leaves out the ink and the paper.
    const QColor red = Palette::color(Palette::point);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 40; };
    double sum = 0;
    int count = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && near(c.red(), red.red()) && near(c.green(), red.green()) && near(c.blue(), red.blue())) {
                sum += x;
                ++count;
            }
        }
    // With twenty pixels or fewer there is too little red to trust an average, so no position is
    // given and the caller skips the frame.
    return count > 20 ? std::optional<double>(sum / count) : std::nullopt;
}

// The window redraws only where the last and the new words stand; what it shows after each
// frame must still be the new frame whole, its pivot letter where the layout puts it.
TEST_F(SpeedReadViewTest, EachFrameOnScreenIsTheNewFrameWholeWithItsPivotInPlace) {
    // The row number changes from sentence to sentence, and eight rows give enough frames for the
    // count at the end.
    QString text;
    for (int row = 0; row < 8; ++row)
        text += QStringLiteral("The boats of row %1 came in at dusk and the harbour lights went on. ").arg(row);
    auto session = speedReading({paragraph("b1", text)});
    ScreenOnPaper paper(*session);
    QWidget& window = paper.window;
    SpeedReadView& view = paper.view;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WordView* words = view.stage()->words();
    // Where the words stand in the window's coordinates, used to cut the same strip out of both
    // pictures.
    const QRect band(words->mapTo(&window, QPoint(0, 0)), words->size());
    play(*session);
    int checked = 0;
    for (int frame = 0; frame < 40 && session->speedReading().playing(); ++frame) {
        // Small steps of the clock until the position moves, so frames are looked at one by one.
        // The check on playing ends the loop when the text runs out and the position stops moving.
        const int before = session->position();
        while (session->position() == before && session->speedReading().playing())
            time->advance(0.02);
        // Lets any repaint still pending reach the screen before it is photographed.
        QCoreApplication::processEvents();
        // This picture is what the screen holds after redrawing in parts; the next one is painted
        // anew by the widgets. Remains of the last frame would be in the first and not in the
        // second.
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage().copy(band);
        const QImage fresh = window.grab(band).toImage();
        // Brought to one pixel format first, since the two ways of grabbing need not deliver the
        // same one.
        ASSERT_EQ(shown.convertToFormat(QImage::Format_ARGB32), fresh.convertToFormat(QImage::Format_ARGB32))
            << "frame " << frame << ": " << joined(words->text()).toStdString();
        const WordLayout layout(words->text(), view.stage()->wordFont(), words->width());
        // The picture is already cut to the strip, so its own coordinates start at zero.
        const auto measured = redMiddle(shown, QRect(QPoint(0, 0), band.size()));
        if (!layout.pivotSpan() || !measured)
            continue;
        EXPECT_NEAR(*measured, layout.x() + (layout.pivotSpan()->first + layout.pivotSpan()->second) / 2, 3)
            << "frame " << frame << ": " << joined(words->text()).toStdString();
        ++checked;
    }
    // Frames without a pivot or with too little red were passed over, so this makes sure enough of
    // them were really measured.
    EXPECT_GT(checked, 20);
}

// A frame is on the screen as soon as the position moves, with no turn of the event loop in
// between: a queued timer or posted event of another view cannot make it late.
TEST_F(SpeedReadViewTest, EachFrameIsOnScreenBeforeTheEventLoopTurns) {
    // Words that differ from frame to frame, so every frame draws something new.
    auto session = speedReading({paragraph(
        "b1", "The boats of the north harbour came in at dusk while gulls circled over grey water "
              "and lamps along every quay went on one after another until morning.")});
    ScreenOnPaper paper(*session);
    QWidget& window = paper.window;
    SpeedReadView& view = paper.view;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Clears what showing the window left in the queue, so a late first paint cannot be taken for
    // a new frame.
    QCoreApplication::processEvents();
    WordView* words = view.stage()->words();
    const QRect band(words->mapTo(&window, QPoint(0, 0)), words->size());
    play(*session);
    int changed = 0;
    for (int frame = 0; frame < 12 && session->speedReading().playing(); ++frame) {
        // Photographed before the clock moves; the picture taken after the move must differ from
        // it.
        const QImage before = window.screen()->grabWindow(window.winId()).toImage().copy(band);
        const FrameText was = words->text();
        // The clock's timers fire straight from advance(): no event is processed here.
        const int at = session->position();
        while (session->position() == at && session->speedReading().playing())
            time->advance(0.02);
        // Equal words draw an equal picture, so such a step says nothing about timing and is left
        // out of the count.
        if (words->text() == was)
            continue;
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage().copy(band);
        EXPECT_NE(shown, before) << "frame " << frame << ": " << joined(words->text()).toStdString();
        ++changed;
    }
    // At most twelve frames are tried, and more than half of them must have brought new words.
    EXPECT_GT(changed, 6);
}

// The stage draws each frame before the window's other views follow the position to it: a
// view that followed the position earlier already finds the new frame drawn.
TEST_F(SpeedReadViewTest, TheStageDrawsTheComingFrameBeforeOtherViewsFollowThePosition) {
    auto session = speedReading({paragraph("b1", prose("Alpha", 60))});
    std::vector<std::pair<QString, QString>> seen; // drawn, and the frame at the position
    WordView* words = nullptr;
    // Stands for a view that connected first. Qt calls slots in the order they were connected, and
    // this connection is made before the screen exists, so it runs ahead of any the screen makes
    // to the same signal.
    QObject earlier;
    QObject::connect(session.get(), &ReaderSession::changed, &earlier, [&](ReaderSession::Field field) {
        // The pointer stays null until the screen is built, and changes from before play are not
        // recorded.
        if (field == ReaderSession::Field::position && words && session->speedReading().playing())
            seen.emplace_back(joined(words->text()), joined(SpeedReadStage::frameText(*session)));
    });
    ScreenOnPaper paper(*session);
    words = paper.view.stage()->words();
    play(*session);
    time->advance(3);
    // Without a few recorded frames the comparison below would pass over an empty list.
    ASSERT_GT(seen.size(), 5u);
    for (const auto& [drawn, atPosition] : seen)
        EXPECT_EQ(drawn, atPosition);
}

// While words play, the next frame is laid out as soon as one is on the screen (at a
// section's end, the next section's first), and the window's other clockwork holds still
// until play stops or the screen goes.
TEST_F(SpeedReadViewTest, WhileWordsPlayTheNextFrameIsReadyAndTheWindowHoldsStill) {
    auto session = speedReading({paragraph("b1", prose("Alpha", 650)), paragraph("b2", prose("Beta", 650))});
    ASSERT_EQ(session->plan().sections.size(), 2u);
    ScreenOnPaper paper(*session);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&paper.window));
    const SpeedReadStage* stage = paper.view.stage();
    // The frame due after the current position, built as the stage would show it, or an empty one
    // when nothing follows.
    const auto next = [&] {
        const ReadingFrame* frame = session->speedReading().frameAfterPosition();
        return frame ? FrameText(*frame, session->plan()) : FrameText();
    };
    const auto held = [] { return SteadyFrames::shared().held(); };
    EXPECT_FALSE(held());
    EXPECT_FALSE(stage->words()->isPrepared(next(), stage->wordFont())) << "nothing is laid out ahead while paused";

    play(*session);
    EXPECT_TRUE(held());
    for (int frame = 0; frame < 5; ++frame) {
        // Moves on by one frame at a time, then asks at once whether the following one is laid
        // out. The long section keeps play well away from its end during these five.
        const int at = session->position();
        while (session->position() == at)
            time->advance(0.02);
        EXPECT_TRUE(stage->words()->isPrepared(next(), stage->wordFont())) << "frame " << frame;
    }

    session->speedReading().pause();
    // The upper end is not part of the range, so this is the first section's last token and the
    // frame after it belongs to the second.
    session->setPosition(session->plan().sections[0].tokens.upper - 1);
    play(*session);
    EXPECT_TRUE(joined(next()).startsWith("Beta"));
    EXPECT_TRUE(stage->words()->isPrepared(next(), stage->wordFont())) << "the next section's first frame";

    session->speedReading().pause();
    // The hold outlasts the pause until events are processed. Letting go at once would release the
    // window and seize it again wherever one section runs into the next.
    EXPECT_TRUE(held()) << "let go on the next turn, as a section's end plays on at once";
    QCoreApplication::processEvents();
    EXPECT_FALSE(held());

    play(*session);
    EXPECT_TRUE(held());
    // Hidden while still playing, so here it is the hiding and not a pause that has to release the
    // hold.
    paper.window.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(held()) << "a hidden screen holds nothing";
}

TEST_F(SpeedReadViewTest, TheReaderColumnShowsTheScreenAndComesBackToThePageWhereItLeftOff) {
    const Document made = document({paragraph("b1", prose("Alpha", 300))});
    stored(made);
    auto session = open(made.id);
    NoHost host;
    ReadingColumn column(*session, &host);
    // Given before the style is switched, so the column has the speed-read screen to hand when it
    // is asked to show it.
    column.setAids(&AidsViews::shared());
    column.resize(1000, 800);
    session->goToSection(0);
    session->toggleStyle();
    auto* view = qobject_cast<SpeedReadView*>(column.screenView());
    ASSERT_TRUE(view) << "the speed-read screen, not an empty one";
    play(*session);
    time->advance(6);
    session->speedReading().pause();
    const int stopped = session->position();
    // The stop has to lie well into the text. From 21 on, the last check asks for a position of at
    // least 10, which a page simply opened at the start would not reach.
    ASSERT_GT(stopped, 20);
    session->toggleStyle();
    EXPECT_EQ(column.shownScreen(), ReaderSession::Screen::page);
    const OptionalIndex holding = session->plan().sentenceOf(session->position());
    ASSERT_TRUE(holding);
    // Going back to the page moves the position from the word where play stopped to the first word
    // of its sentence.
    EXPECT_EQ(session->position(), session->plan().sentences[std::size_t(*holding)].tokens.lower);
    EXPECT_LE(session->position(), stopped);
    // The distance is bounded too, so landing at the start of some much earlier sentence would not
    // pass.
    EXPECT_GT(session->position(), stopped - 12) << "the page opens at the sentence the stage was in";
}

} // namespace
} // namespace lumera::testing
