#include "app/margin/MarginTestSupport.h"
#include "app/style/ClimbedKeys.h"

#include "figures/CitedText.h"
#include "margin/ChangedSourceLink.h"
#include "margin/MarginAction.h"
#include "margin/MarginField.h"
#include "margin/MarginLineView.h"
#include "margin/MarginMessage.h"
#include "margin/MarginNote.h"
#include "margin/NoteLook.h"
#include "margin/NoteScroll.h"
#include "style/Appearance.h"
#include "style/Faces.h"
#include "style/Labels.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;
using Message = MarginThread::Message;
using Answer = MarginLine::Answer;

Message figured(int figures) {
    Message message = claudeSays(QStringLiteral("Drawn."));
    for (int i = 0; i < figures; ++i)
        message.figures.push_back({QStringLiteral("Figure %1").arg(i), {}, {}, {}, {}});
    return message;
}

// The words a card shows in its rows, for finding plain text.
QStringList shownTexts(const QWidget& widget) {
    QStringList texts;
    for (const auto* label : widget.findChildren<StyledLabel*>())
        if (label->isVisibleTo(&widget)) texts << label->text();
    return texts;
}

TEST(NoteLookTest, FoldFollowsTheFocusOnThisThreadOrAnother) {
    const QUuid mine = QUuid::createUuid(), other = QUuid::createUuid();
    const struct {
        MarginFocus focus;
        NoteFold fold;
    } cases[] = {
        {{MarginFocus::Note{mine}}, NoteFold::open},
        {{MarginFocus::Larger{mine}}, NoteFold::open},
        {{MarginFocus::Note{other}}, NoteFold::dim},
        {{MarginFocus::Larger{other}}, NoteFold::dim},
        {{MarginFocus::None{}}, NoteFold::folded},
        {{MarginFocus::Chat{}}, NoteFold::folded},
        {{MarginFocus::Menu{3}}, NoteFold::folded},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteLook::fold(c.focus, mine), c.fold) << c.focus.which.index();
}

TEST(NoteLookTest, AMessageShowsLessInAFoldedOrDimmedCard) {
    Message both = claudeSays(QStringLiteral("Said."));
    both.unsaid = QStringLiteral("Not said.");
    both.dropped = 1;
    Message two = claudeSays(QStringLiteral("Said."));
    two.dropped = 2;
    Message none;
    none.who = Message::Who::claude;
    none.notFound = true;
    const QString oneLeft = QStringLiteral("1 sentence left out: quote not in the text");
    const QString twoLeft = QStringLiteral("2 sentences left out: quote not in the text");

    EXPECT_EQ(NoteLook::messageParts(both, Kind::ask, NoteFold::open).dropped, oneLeft);
    EXPECT_TRUE(NoteLook::messageParts(both, Kind::ask, NoteFold::open).unsaid);
    EXPECT_EQ(NoteLook::messageParts(two, Kind::ask, NoteFold::open).dropped, twoLeft);
    for (const NoteFold fold : {NoteFold::folded, NoteFold::dim}) {
        const auto parts = NoteLook::messageParts(both, Kind::ask, fold);
        EXPECT_FALSE(parts.unsaid);
        EXPECT_EQ(parts.dropped, std::nullopt);
    }
    EXPECT_EQ(NoteLook::messageParts(both, Kind::ask, NoteFold::folded).lineCap, 4);
    EXPECT_EQ(NoteLook::messageParts(both, Kind::ask, NoteFold::dim).lineCap, 2);
    EXPECT_EQ(NoteLook::messageParts(Message::you("q"), Kind::ask, NoteFold::folded).lineCap, 2);
    EXPECT_EQ(NoteLook::messageParts(Message::you("q"), Kind::ask, NoteFold::open).lineCap, std::nullopt);

    const struct {
        Kind kind;
        const char* sentence;
    } notFound[] = {{Kind::change, "Nothing to change."},
                    {Kind::draw, "Nothing in these words to draw."},
                    {Kind::explain, "This text does not say."},
                    {Kind::chat, "This text does not say."}};
    for (const auto& c : notFound) {
        const auto parts = NoteLook::messageParts(none, c.kind, NoteFold::dim);
        EXPECT_EQ(parts.notFound, QString::fromUtf8(c.sentence));
        EXPECT_FALSE(parts.cited);
    }
}

TEST(NoteLookTest, AFoldedCardShowsItsFirstFigureAndCountsTheOthers) {
    const struct {
        int figures;
        NoteFold fold;
        int shown;
        std::optional<QString> more;
    } cases[] = {
        {1, NoteFold::folded, 1, std::nullopt},
        {2, NoteFold::folded, 1, QStringLiteral("1 more figure")},
        {3, NoteFold::folded, 1, QStringLiteral("2 more figures")},
        {4, NoteFold::folded, 1, QStringLiteral("3 more figures")},
        {3, NoteFold::open, 3, std::nullopt},
        {3, NoteFold::dim, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parts = NoteLook::messageParts(figured(c.figures), Kind::draw, c.fold);
        EXPECT_EQ(parts.figures, c.shown) << c.figures;
        EXPECT_EQ(parts.moreFigures, c.more) << c.figures;
        EXPECT_EQ(parts.figureShows, c.fold == NoteFold::folded ? std::optional<double>(140) : std::nullopt);
        EXPECT_EQ(parts.figureTitleOnly, c.fold == NoteFold::dim);
    }
}

TEST(MarginLineViewTest, TheSecretHoldOffersDontSendFirstAsTheCapsule) {
    std::vector<Answer> answered;
    MarginLineView line(MarginHold::secret({QStringLiteral("An API key")}).line(),
                       [&](Answer answer) { answered.push_back(answer); });
    line.resize(320, line.sizeHint().height());
    line.show();
    ASSERT_NE(line.first(), nullptr);
    ASSERT_NE(line.second(), nullptr);
    EXPECT_EQ(line.first()->title(), QStringLiteral("Don\u2019t send"));
    EXPECT_EQ(line.second()->title(), QStringLiteral("Send anyway"));
    EXPECT_LT(line.first()->x(), line.second()->x());
    EXPECT_EQ(line.second()->x() - (line.first()->x() + line.first()->width()), MarginLineView::buttonGap);
    EXPECT_EQ(line.first()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(line.first()->height(), 26);

    QTest::mouseClick(line.first(), Qt::LeftButton);
    QTest::mouseClick(line.second(), Qt::LeftButton);
    EXPECT_EQ(answered, (std::vector<Answer>{Answer::dismiss, Answer::sendAnyway}));

    MarginLineView single(MarginHold::nothingToRead().line(), [](Answer) {});
    EXPECT_EQ(single.second(), nullptr);
}

TEST(MarginFieldTest, EscapeLeavesTheBoxBeforeCancellingAndReturnAlwaysSends) {
    QWidget window;
    auto* box = new NoteReplyField(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window) || true);
    int sends = 0;
    std::optional<bool> focusedAtCancel;
    QObject::connect(box, &MarginField::send, [&] { ++sends; });
    QObject::connect(box, &MarginField::cancel, [&] { focusedAtCancel = box->typing(); });
    box->setTyping(true);
    QApplication::processEvents();
    ASSERT_TRUE(box->edit()->hasFocus());
    QTest::keyClick(box->edit(), Qt::Key_Return);
    EXPECT_EQ(sends, 1) << "an empty draft still sends; the owner decides";
    QTest::keyClick(box->edit(), Qt::Key_Escape);
    EXPECT_EQ(focusedAtCancel, false);
    EXPECT_FALSE(box->edit()->hasFocus());
    EXPECT_EQ(box->edit()->placeholderText(), QStringLiteral("Write back"));
}

// Under an open note the page's one-key commands wait: a key typed into the box, or the
// Return that sends it, must not reach them.
TEST(MarginFieldTest, NothingTypedIntoTheBoxClimbsOutOfIt) {
    QWidget window;
    auto* box = new NoteReplyField(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ClimbedKeys climbed(window);
    int sends = 0;
    QObject::connect(box, &MarginField::send, [&] { ++sends; });
    box->setTyping(true);
    ASSERT_TRUE(box->edit()->hasFocus());
    QTest::keyClicks(box->edit(), "keep wrong place");
    for (const Qt::Key key :
         {Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape})
        QTest::keyClick(box->edit(), key);
    EXPECT_EQ(climbed.keys.size(), 0);
    EXPECT_EQ(sends, 1);
}

class MarginCardTest : public MarginPageTest {
protected:
    QWidget window;

    void SetUp() override {
        MarginPageTest::SetUp();
        AppearanceState::shared().setReduceMotion(true);
        window.resize(360, 700);
    }
    void TearDown() override { AppearanceState::shared().setReduceMotion(false); }

    MarginNote* card(const MarginThread& shown) {
        if (!margin->ledger().thread(shown.id)) margin->ledger().append(shown);
        auto* made = new MarginNote(*margin, shown.id, &window);
        made->setRoom({320, 700});
        made->setGeometry(0, 0, 340, made->heightForWidth(340));
        window.show();
        QApplication::processEvents();
        return made;
    }
    void settle(MarginNote* note) {
        QApplication::processEvents();
        note->resize(340, note->heightForWidth(340));
        QApplication::processEvents();
    }
    MarginThread answered(Kind kind = Kind::ask) {
        return thread(kind, {Message::you("What is a ledger?"), claudeSays(QStringLiteral("A book of entries.")),
                             Message::you("And a journal?"), claudeSays(QStringLiteral("The day book."))});
    }
};

TEST_F(MarginCardTest, AFoldedCardShowsTheExchangeUpToTheFirstReplyAndCountsTheRest) {
    MarginNote* note = card(answered());
    EXPECT_EQ(note->fold(), NoteFold::folded);
    EXPECT_EQ(note->messageRows().size(), 2u);
    EXPECT_EQ(note->scroll(), nullptr);
    EXPECT_TRUE(note->repliesLabel()->isVisibleTo(note));
    EXPECT_EQ(note->repliesLabel()->text(), QStringLiteral("2 replies"));
    EXPECT_FALSE(note->writeBack()->isVisibleTo(note));
    EXPECT_EQ(note->targetOpacity(), 1.0);
}

TEST_F(MarginCardTest, OpeningShowsEveryMessageTheReplyBoxAndTheActionsWithDismissLast) {
    const MarginThread shown = answered();
    MarginNote* note = card(shown);
    margin->toggleNote(shown.id);
    settle(note);
    EXPECT_EQ(note->fold(), NoteFold::open);
    ASSERT_NE(note->scroll(), nullptr);
    EXPECT_EQ(note->messageRows().size(), 4u);
    EXPECT_FALSE(note->repliesLabel()->isVisibleTo(note));
    EXPECT_TRUE(note->writeBack()->isVisibleTo(note));
    QStringList titles;
    for (const auto* action : note->actions()) titles << action->title();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Highlight"), QStringLiteral("Make page"),
                                   QStringLiteral("Dismiss")}));

    // A note open elsewhere dims this one to its first message, without the changed-source link.
    MarginThread other = answered();
    margin->ledger().append(other);
    margin->toggleNote(other.id);
    settle(note);
    EXPECT_EQ(note->fold(), NoteFold::dim);
    EXPECT_EQ(note->messageRows().size(), 1u);
    EXPECT_DOUBLE_EQ(note->targetOpacity(), MarginNote::dimOpacity);
    EXPECT_FALSE(note->parts().changedSource);
    EXPECT_EQ(note->repliesLabel()->text(), QStringLiteral("2 replies")) << "a dimmed card still counts";
}

TEST_F(MarginCardTest, AnAnswerOffersToBecomeAPageAndOpensItOnceItIsOne) {
    const MarginThread unanswered = thread(Kind::ask, {Message::you("What is a ledger?")});
    MarginNote* asking = card(unanswered);
    margin->toggleNote(unanswered.id);
    settle(asking);
    QStringList titles;
    for (const auto* action : asking->actions()) titles << action->title();
    EXPECT_FALSE(titles.contains(QStringLiteral("Make page"))) << "no answer to make a page of";

    const MarginThread shown = answered();
    MarginNote* note = card(shown);
    margin->toggleNote(shown.id);
    settle(note);
    const auto action = [&](const QString& title) -> MarginAction* {
        for (auto* each : note->actions())
            if (each->title() == title) return each;
        return nullptr;
    };
    ASSERT_TRUE(action(QStringLiteral("Make page")));
    host.nextPageID = doc.id;
    emit action(QStringLiteral("Make page"))->clicked();
    ASSERT_EQ(host.pagesSaved.size(), 1u);
    settle(note);
    EXPECT_FALSE(action(QStringLiteral("Make page")));
    ASSERT_TRUE(action(QStringLiteral("Open page")));

    // The page is in the library: the action opens it and writes no second one.
    host.opened.clear();
    host.summaries[doc.id] = LibrarySummary{};
    emit action(QStringLiteral("Open page"))->clicked();
    EXPECT_TRUE(waitFor([&] { return !host.opened.empty(); }));
    EXPECT_EQ(host.opened.front(), doc.id);
    EXPECT_EQ(host.pagesSaved.size(), 1u);
}

TEST_F(MarginCardTest, AClickOpensAFoldedCardAndTheKeysOpenAndCloseIt) {
    const MarginThread shown = answered();
    MarginNote* note = card(shown);
    QTest::mouseClick(note, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(margin->focus(), (MarginFocus{MarginFocus::Note{shown.id}}));
    QTest::mouseClick(note, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(margin->focus(), (MarginFocus{MarginFocus::Note{shown.id}})) << "a click on an open card does nothing";

    margin->clearFocus();
    EXPECT_EQ(note->focusPolicy(), Qt::TabFocus);
    QTest::keyClick(note, Qt::Key_Return);
    EXPECT_EQ(margin->focus(), (MarginFocus{MarginFocus::Note{shown.id}}));
    QTest::keyClick(note, Qt::Key_Escape);
    EXPECT_EQ(margin->focus(), MarginFocus{});
    EXPECT_TRUE(note->accessibleName().contains(QStringLiteral("What is a ledger?")));
    EXPECT_TRUE(note->accessibleDescription().contains(QStringLiteral("2 replies")));
}

TEST_F(MarginCardTest, AHeldThreadSaysNotAnsweredFoldedAndShowsItsLineOpen) {
    const MarginThread held = thread(Kind::ask, {Message::you("token sk-ant-123")});
    MarginNote* note = card(held);
    margin->ledger().apply(MarginThreadState::Held{MarginHold::secret({QStringLiteral("An API key")})},
                           held.id);
    EXPECT_TRUE(note->parts().notAnswered);
    EXPECT_EQ(note->holdLine(), nullptr);
    EXPECT_TRUE(shownTexts(*note).contains(QStringLiteral("Not answered")));

    margin->toggleNote(held.id);
    settle(note);
    ASSERT_NE(note->holdLine(), nullptr);
    EXPECT_EQ(note->holdLine()->first()->title(), QStringLiteral("Don\u2019t send"));
    EXPECT_FALSE(note->writeBack()->isVisibleTo(note)) << "no reply box while held";
    EXPECT_TRUE(note->accessibleDescription().contains(QStringLiteral("in this text. Not sent.")));

    QTest::mouseClick(note->holdLine()->first(), Qt::LeftButton);
    EXPECT_EQ(margin->ledger().thread(held.id), nullptr) << "Don't send dismisses a thread without reply";
}

TEST_F(MarginCardTest, AWorkingThreadShowsItsLabelAndStopInEveryFold) {
    const MarginThread asked = thread(Kind::explain);
    MarginNote* note = card(asked);
    std::vector<MarginTask> tasks;
    margin->ledger().run(asked.id, [&tasks](MarginTask task) -> QCoro::Task<> {
        tasks.push_back(task);
        co_return;
    });
    const QUuid other = QUuid::createUuid();
    for (const MarginFocus& focus : {MarginFocus{}, MarginFocus{MarginFocus::Note{asked.id}},
                                     MarginFocus{MarginFocus::Note{other}}}) {
        margin->setFocus(focus);
        EXPECT_TRUE(note->stopButton()->isVisibleTo(note)) << focus.which.index();
        EXPECT_EQ(note->parts().working, asked.workingLabel());
        EXPECT_FALSE(note->writeBack()->isVisibleTo(note));
    }
    margin->setFocus({});
    settle(note);
    ASSERT_TRUE(note->stopButton()->isVisible()) << note->stopButton()->geometry().height();
    int clicks = 0;
    QObject::connect(note->stopButton(), &Pressable::clicked, [&] { ++clicks; });
    QTest::mouseClick(note->stopButton(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(margin->ledger().thread(asked.id), nullptr);
    EXPECT_EQ(margin->ledger().activityOf(asked.id), nullptr);
}

TEST_F(MarginCardTest, MarkupFromClaudeOrTheReaderShowsAsText) {
    const QString markup = QStringLiteral("<b>bold</b> and <a href=\"x\">a link</a>");
    MarginThread shown = thread(Kind::ask, {Message::you(markup), claudeSays(markup)});
    shown.messages[1].unsaid = markup;
    MarginNote* note = card(shown);
    margin->toggleNote(shown.id);
    settle(note);
    EXPECT_TRUE(shownTexts(*note).contains(markup)) << shownTexts(*note).join('|').toStdString();
    const auto cited = note->findChildren<CitedText*>();
    ASSERT_EQ(cited.size(), 1);
    EXPECT_TRUE(cited[0]->accessibleName().contains(QStringLiteral("<b>bold</b>")));
    for (const auto* label : note->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(MarginCardTest, SendingAReplyEmptiesTheBoxAndAddsTheReadersLine) {
    const MarginThread shown = answered();
    MarginNote* note = card(shown);
    margin->toggleNote(shown.id);
    settle(note);
    QLineEdit* field = note->writeBack()->edit();
    QTest::keyClicks(field, QStringLiteral("  What about a ledger of notes?  "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QString());
    const MarginThread* after = margin->ledger().thread(shown.id);
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->messages.size(), 5u);
    EXPECT_EQ(after->messages.back().text, QStringLiteral("What about a ledger of notes?"));

    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QString()) << "a blank reply is cleared too";
    EXPECT_EQ(margin->ledger().thread(shown.id)->messages.size(), 5u);
}

TEST_F(MarginCardTest, HoverIsTakenOnEnterAndLeftToTheCardThatTookItLast) {
    const MarginThread a = answered(), b = answered();
    MarginNote* first = card(a);
    MarginNote* second = card(b);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(first, &enter);
    EXPECT_EQ(margin->hover(), a.id);
    QApplication::sendEvent(second, &enter);
    QApplication::sendEvent(first, &leave);
    EXPECT_EQ(margin->hover(), b.id);
    QApplication::sendEvent(second, &leave);
    EXPECT_EQ(margin->hover(), std::nullopt);
}

TEST_F(MarginCardTest, TheMarkStandsAtTheHeadOfTheGutter) {
    MarginNote* note = card(answered());
    EXPECT_EQ(note->markFrame(), QRectF(0, 0, 6, 14)) << "6 across with 8 above, as the column expects";
    EXPECT_EQ(note->layout()->contentsMargins().left(), MarginNote::gutter);
}

TEST_F(MarginCardTest, WhileTheAskBoxIsOpenACardKeepsOnlyAFourteenPointStrip) {
    MarginNote* note = card(answered());
    margin->setFocus({MarginFocus::Asking{*answered().range, 100}});
    EXPECT_EQ(note->heightForWidth(340), MarginNote::askingHeight);
    margin->setFocus({});
    EXPECT_GT(note->heightForWidth(340), MarginNote::askingHeight);
}

TEST(NoteScrollTest, TallContentScrollsUnderAFadeWithMoreUntilTheEnd) {
    AppearanceState::shared().setReduceMotion(true);
    QWidget window;
    auto* scroll = new NoteScroll(200.0, &window);
    auto* rows = new QWidget;
    rows->setMinimumHeight(600);
    scroll->setContent(rows);
    scroll->setGeometry(0, 0, 300, scroll->heightForWidth(300));
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(scroll->height(), 200);
    EXPECT_TRUE(scroll->overflows());
    EXPECT_TRUE(scroll->showsMore());
    EXPECT_TRUE(scroll->moreButton()->isVisible());
    QTest::mouseClick(scroll->moreButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(scroll->atEnd());
    EXPECT_FALSE(scroll->moreButton()->isVisible());

    auto* low = new QWidget;
    low->setMinimumHeight(120);
    scroll->setContent(low);
    QApplication::processEvents();
    EXPECT_FALSE(scroll->overflows());
    EXPECT_EQ(scroll->heightForWidth(300), 120) << "no padding when it fits";
    AppearanceState::shared().setReduceMotion(false);
}

TEST(NoteScrollTest, ANewReplyBringsTheLastLineToTheTopTwice) {
    QWidget window;
    auto* scroll = new NoteScroll(150.0, &window);
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    const QUuid question = QUuid::createUuid();
    for (int i = 0; i < 6; ++i) {
        auto* row = new QWidget;
        row->setFixedHeight(100);
        if (i == 3) row->setProperty("messageId", question);
        column->addWidget(row);
    }
    scroll->setContent(rows);
    scroll->setGeometry(0, 0, 300, 150);
    window.show();
    scroll->follow(question, 1);
    QTest::qWait(NoteScroll::secondBring + 60);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << "the first values bring nothing";

    scroll->follow(question, 2);
    const int top = scroll->row(question)->y();
    // The brings are timers, which a loaded machine may run late: wait for each.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->value() == top; }, 5000));
    scroll->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->value() == top; }, 5000))
        << "put there again after 0.42 s";

    scroll->follow(std::nullopt, 3);
    scroll->verticalScrollBar()->setValue(10);
    QTest::qWait(NoteScroll::secondBring + 60);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 10) << "no last line, no bring";
}

} // namespace
} // namespace lumera::testing

namespace lumera::testing {
namespace {

// Pictures of the cards in light and dark for a person to look at; only with
// LUMERA_CARD_SHOTS naming a folder.
class MarginCardShots : public MarginCardTest {
protected:
    QString folder = qEnvironmentVariable("LUMERA_CARD_SHOTS");

    void shoot(const QString& name, const std::function<void()>& arrange,
               const std::vector<MarginThread>& threads) {
        shootInBothThemes(folder, name, {360, 760}, {16, 16, 24, 16}, 24, [&](QVBoxLayout& column) {
            for (const auto& shown : threads) {
                if (!margin->ledger().thread(shown.id)) margin->ledger().append(shown);
                auto* note = new MarginNote(*margin, shown.id);
                note->setRoom({320, 700});
                column.addWidget(note);
            }
            arrange();
        }, [] {
            if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
            QTest::qWait(50);
        });
    }
};

TEST_F(MarginCardShots, Cards) {
    if (folder.isEmpty()) GTEST_SKIP() << "set LUMERA_CARD_SHOTS to a folder";
    Faces::registerBundledFonts();
    MarginThread asked = thread(Kind::ask, {Message::you("Why does the ledger keep two copies of each entry?"),
                                            claudeSays(QStringLiteral("Each entry is written to the day book first and then to the ledger, so a slip in one shows against the other.")),
                                            Message::you("Is that still done today?"),
                                            claudeSays(QStringLiteral("Yes, in every double-entry system."))});
    asked.messages[1].sentences.push_back({QStringLiteral("The two must always agree."), {}});
    MarginThread guided = thread(Kind::read, {claudeSays(QStringLiteral("The author never says who audits the books."))});
    guided.guide = MarginThread::Guide::notSaid;
    MarginThread held = thread(Kind::ask, {Message::you("What does sk-ant-api03 unlock here?")});
    MarginThread working = thread(Kind::explain);
    const auto hold = [&] {
        margin->ledger().apply(MarginThreadState::Held{MarginHold::secret({QStringLiteral("An API key")})},
                               held.id);
    };
    std::vector<MarginTask> tasks;
    shoot(QStringLiteral("folded"), [&] {
        margin->setFocus({});
        hold();
        if (!margin->ledger().activityOf(working.id))
            margin->ledger().run(working.id, [&tasks](MarginTask task) -> QCoro::Task<> {
                tasks.push_back(task);
                co_return;
            });
    }, {asked, guided, held, working});
    shoot(QStringLiteral("open"), [&] { margin->setFocus({MarginFocus::Note{asked.id}}); },
          {asked, guided});
    shoot(QStringLiteral("held"), [&] { margin->setFocus({MarginFocus::Note{held.id}}); }, {held, guided});
}

} // namespace
} // namespace lumera::testing
