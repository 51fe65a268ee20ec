// The reading panes on real stored documents: the reader column's screens, the section
// overview, the end of a document, the book overview and the companion.

#include "../reader/ReaderTestSupport.h"
#include "BookSample.h"
#include "Library/Projects/SourceFreshness.h"
#include "Model/ReadState.h"
#include "Platform/Calendar.h"
#include "canvas/PageSelection.h"
#include "canvas/SectionCanvas.h"
#include "canvas/SectionPage.h"
#include "canvas/SectionReader.h"
#include "panes/BookMeasures.h"
#include "panes/BookOverview.h"
#include "panes/CompanionColumn.h"
#include "panes/ContentsModel.h"
#include "panes/ContentsRowDelegate.h"
#include "panes/ContentsView.h"
#include "panes/DocumentOverview.h"
#include "panes/EndScreens.h"
#include "panes/NoteLists.h"
#include "panes/OverviewDetail.h"
#include "panes/PaneParts.h"
#include "panes/ReadingColumn.h"
#include "panes/ReadingPanesHost.h"
#include "reader/SectionSizes.h"
#include "style/Appearance.h"
#include "style/Labels.h"
#include "style/WidgetEffect.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDateTime>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <limits>
#include <QTest>
#include <QVBoxLayout>

namespace lumera::testing {
namespace {

// The window around the panes: a next document when one is set, and what was asked of it.
class FakePanesHost : public ReadingPanesHost {
public:
    // Unset means nothing follows: the finished card then has no next button and reading again
    // leads. A card reads this when it is built, so a test sets it beforehand.
    std::optional<LibrarySummary> next;
    std::optional<QString> project;
    // Requests are only recorded here and nothing is opened or closed, so a view stays usable
    // after the click and a test can go on clicking in it.
    std::vector<QUuid> opened;
    int left = 0;

    std::optional<LibrarySummary> nextDocument(const QUuid&) const override { return next; }
    void openDocument(const QUuid& document) override { opened.push_back(document); }
    void leaveReader() override { ++left; }
    std::optional<QString> homeProject(const QUuid&) const override { return project; }
    bool foldsPanes() const override { return false; }
    // On by default, which keeps the notes list and the notes count out of the overviews. Tests of
    // those lists turn it off before they build the view.
    bool companion = true;
    std::vector<MarginThread> notes;
    std::vector<QUuid> notesGone;
    // What going to a note does to the reader before the host opens the note.
    std::function<void()> goesToNote;
    bool showsCompanionColumn() const override { return companion; }
    std::vector<MarginThread> noteThreads(const ReaderSession&) const override { return notes; }
    void goToNote(const ReaderSession&, const MarginThread& thread) override {
        // The callback runs before the id is read. It may move the reader and so replace the list
        // that was clicked, while `thread` is still only a reference; the id recorded afterwards
        // is right only if the thread outlived that replacement. Swapping the two lines would make
        // the test of this case prove nothing.
        if (goesToNote) goesToNote();
        notesGone.push_back(thread.id);
    }
    std::function<void()> notesChanged;
    // Only the last callback registered is kept, and the context object is ignored, so nothing is
    // dropped when a view goes. A test may call `notesChanged` only while the view that registered
    // it is alive.
    void onNotesChange(const ReaderSession&, QObject*, std::function<void()> changed) override {
        notesChanged = std::move(changed);
    }
    // The first column test reads this measure of 620 back from the session, which shows that the
    // column passes the desk's figures on.
    ReadingDesk readingDesk() const override {
        ReadingDesk desk;
        desk.measure = 620;
        desk.notes = 360;
        return desk;
    }
    ReadWithClaudeState claude = ReadWithClaudeState::connected;
    std::function<void()> claudeChanged;
    ReadWithClaudeState readWithClaudeState() const override { return claude; }
    // As with the notes, one callback is held and the context object is not used. With several
    // views alive, only the last one to register hears a change.
    void onReadWithClaudeChange(QObject*, std::function<void()> changed) override {
        claudeChanged = std::move(changed);
    }
    // The state is stored before the callback runs, because a view that is told of a change asks
    // `readWithClaudeState` for the new value. Assigning `claude` directly tells nobody, which
    // suits a test that sets it before the view exists.
    void setClaude(ReadWithClaudeState state) {
        claude = state;
        if (claudeChanged) claudeChanged();
    }
};

// A test takes a session from `opened` or `onOverview`, builds a pane on it with `host`, then
// drives either the session or the pane and checks that the other one followed.
class PanesTest : public ReaderStoreTest {
protected:
    // This changes the shared appearance state, so it is done before a test builds any view. Some
    // movement remains even so, such as the scroll to the notes, and tests wait for those results
    // instead of expecting a jump.
    void SetUp() override { AppearanceState::shared().setReduceMotion(true); }

    // The position goes through the store and not through a call on the session, so the session
    // starts as it would for a document opened again. The entry is saved before `open` because
    // `open` is given only the id.
    std::unique_ptr<ReaderSession> opened(const Document& document, int position = 0) {
        LibraryEntry entry = stored(document);
        entry.position = position;
        store->save(entry);
        auto session = open(document.id);
        session->setPaneSize(QSizeF(1000, 800));
        return session;
    }

    // The session starts at position 0, so an overview made from it offers to begin rather than
    // resume. A test that needs a place in the text moves the session afterwards.
    std::unique_ptr<ReaderSession> onOverview(const Document& document) {
        auto session = opened(document);
        session->setOverviewEnabled(true);
        session->openOverview();
        return session;
    }

    // Every plain text shown in a view, in order.
    static QStringList texts(QWidget* view) {
        // The search walks the object tree at any depth and does not ask whether a label is
        // visible. A text missing from the result therefore has no label at all, not merely a
        // hidden one, and the order is that of the tree, not of the screen.
        QStringList found;
        for (auto* label : view->findChildren<StyledLabel*>())
            found << label->text();
        return found;
    }

    // Points are tied to sections by position: two points get the section ids s1 and s2. An empty
    // list of points still leaves a takeaways list in place, which counts as a document that has
    // been read, unlike a document with no salience.
    static Document withTakeaways(Document document, const std::vector<QString>& points) {
        const ReadingPlan plan(document, sectionSizes, true);
        Salience salience;
        salience.gist = QStringLiteral("A gist of the whole.");
        std::vector<Salience::Takeaway> takeaways;
        for (std::size_t i = 0; i < points.size(); ++i)
            takeaways.push_back({points[i], QStringLiteral("s%1").arg(i + 1)});
        salience.takeaways = takeaways;
        // The hash is taken from a plan of this same document, so it speaks for the blocks as they
        // are now. Blocks changed after this call would no longer match it; changing only the
        // gist, as one test does, leaves the plan alone.
        salience.contentHash = Salience::contentHashOf(plan);
        document.salience = salience;
        return document;
    }

    // As a member of the fixture the host outlives the views a test body makes as locals, which
    // hold a pointer to it.
    FakePanesHost host;
};

// One column is kept through all three states, so it has to follow the session's changes by itself
// and cannot rely on being built afresh.
TEST_F(PanesTest, TheColumnShowsTheSessionsScreenAndTheFootOnlyOnThePage) {
    auto session = onOverview(sectionedDocument());
    ReadingColumn column(*session, &host);
    column.resize(1000, 800);
    EXPECT_EQ(column.shownScreen(), ReaderSession::Screen::overview);
    EXPECT_TRUE(qobject_cast<DocumentOverview*>(column.screenView()));
    EXPECT_FALSE(column.footShows());
    EXPECT_EQ(session->measure(), 620) << "the measure follows the reading desk";

    session->goToSection(1);
    EXPECT_EQ(column.shownScreen(), ReaderSession::Screen::page);
    EXPECT_TRUE(column.footShows());
    // Sections are counted from 0 in the session and from 1 on screen, so going to section 1 of
    // three reads as 2 / 3.
    EXPECT_EQ(ReadingColumn::sectionText(*session), "Section 2 / 3");
    EXPECT_TRUE(ReadingColumn::timeLeftText(*session).endsWith(" left"));

    // Only the style changes here, not the section, so the foot depends on the style as well as on
    // the screen.
    session->toggleStyle();
    EXPECT_FALSE(column.footShows()) << "no foot while speed reading";
}

TEST_F(PanesTest, TheGutterSettingReachesThePageNowAndEveryPageMadeLater) {
    auto session = onOverview(sectionedDocument());
    ReadingColumn column(*session, &host);
    column.resize(1000, 800);
    // The overview is on screen and no page exists yet, so the column has to remember the setting
    // and hand it to the page that `goToSection` makes.
    column.setGutterShown(true);
    session->goToSection(1);
    auto* page = qobject_cast<SectionPage*>(column.screenView());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->reader()->canvas()->gutterShown()) << "a page made after the setting keeps it";
    // The same `page` pointer is read again after the change, so the setting has to reach the page
    // that already stands there.
    column.setGutterShown(false);
    EXPECT_FALSE(page->reader()->canvas()->gutterShown()) << "the page on screen follows";
}

TEST_F(PanesTest, TheGoButtonBeginsResumesOrStartsTheChosenSection) {
    auto fresh = opened(sectionedDocument());
    const auto begin = DocumentOverview::go(*fresh);
    EXPECT_EQ(begin.title, "Begin");
    // The button gives the whole document at 238 words a minute, rounded to the nearest minute:
    // 1,000 words are 4.2 minutes and read as 4 min.
    EXPECT_EQ(begin.time, QStringLiteral("%1 min").arg(std::lround(fresh->plan().wordCount() / 238.0)));

    const Document document = sectionedDocument();
    auto session = opened(document);
    const auto& sections = session->plan().sections;
    // A place 100 words into the second section makes that section begun and the third one not, so
    // the two rows differ: the second tells the time left and the third its whole time.
    const int middle = sections[1].tokens.lower + 100;
    session->go(middle);
    session->setOverviewEnabled(true);
    session->openOverview();
    const auto resume = DocumentOverview::go(*session);
    EXPECT_EQ(resume.title, "Resume");
    ASSERT_TRUE(resume.time);
    EXPECT_TRUE(resume.time->endsWith(" left"));
    EXPECT_TRUE(DocumentOverview::rowTime(*session, sections[1]).left);
    EXPECT_FALSE(DocumentOverview::rowTime(*session, sections[2]).left);

    // The view is built before the choice is made, so the button's title has to change on a live
    // view. Choice 2 counts from 0 and is section 3 on the button.
    DocumentOverview view(*session, &host);
    session->setOverviewChoice(2);
    EXPECT_EQ(view.goButton()->title(), "Read section 3") << "the title follows the choice";
    QTest::mouseClick(view.goButton(), Qt::LeftButton);
    EXPECT_EQ(session->position(), sections[2].tokens.lower);
    EXPECT_EQ(session->screen(), ReaderSession::Screen::page);

    session->setOverviewEnabled(true);
    session->openOverview();
    DocumentOverview again(*session, &host);
    QTest::mouseClick(again.goButton(), Qt::LeftButton);
    EXPECT_EQ(session->position(), sections[2].tokens.lower) << "resumes where the reader is";
}

TEST_F(PanesTest, TheOverviewShowsTheSectionsReadBeforeARestart) {
    const Document document = sectionedDocument();
    {
        auto session = opened(document);
        // The mark falls on the section the reader stands in, here the first, so it has to be made
        // before `goToSection(1)` moves on.
        session->readingTime().markSectionRead();
        session->goToSection(1);
        session->save();
        kill(session);
    }
    // `open` is used here because `opened` would save the entry again with position 0 and lose the
    // place this test wants back. What the new session knows of the reading comes from the store.
    auto session = open(document.id);
    session->setPaneSize(QSizeF(1000, 800));
    session->setOverviewEnabled(true);
    session->openOverview();
    DocumentOverview view(*session, &host);
    ASSERT_EQ(view.rowCount(), 3);
    // Row 0 was marked read and row 2 never reached. Row 1 holds the reader's place, which the
    // line beginning "Where you were" covers below.
    EXPECT_TRUE(view.row(0)->accessibleName().startsWith("Read")) << view.row(0)->accessibleName().toStdString();
    EXPECT_TRUE(view.row(2)->accessibleName().startsWith("Unread"));
    EXPECT_EQ(DocumentOverview::go(*session).title, "Resume");
    EXPECT_EQ(texts(&view).filter(QRegularExpression("^Where you were")).size(), 1)
        << "the stored place is remembered";
}

// A long document's overview makes its first rows at once and the rest on the turns after:
// in section order, between the head and the gist, the column tall enough for them all.
TEST_F(PanesTest, ALongOverviewMakesItsRowsAFewAtATime) {
    std::vector<Block> blocks;
    // Each of these long paragraphs becomes a section of its own, which the assertion on the count
    // holds to. The word Part with its number opens the text, so a row can be matched to its
    // section by name.
    for (int i = 0; i < 3 * DocumentOverview::rowsAtOnce; ++i)
        blocks.push_back(paragraph(QStringLiteral("b%1").arg(i + 1), prose(QStringLiteral("Part%1").arg(i), 650)));
    auto session = onOverview(withTakeaways(document(std::move(blocks)), {"A point."}));
    const int sections = int(session->plan().sections.size());
    ASSERT_EQ(sections, 3 * DocumentOverview::rowsAtOnce);
    DocumentOverview view(*session, &host);
    view.resize(1000, 800);
    view.show();
    // Nothing has run the event loop since `show()`, so only the rows made at once can be there. A
    // wait placed before this line could let the later ones in.
    EXPECT_LT(view.rowCount(), sections);
    EXPECT_NE(WidgetEffect::find(view.row(0)), nullptr) << "the first screenful enters";
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.rowCount() == sections; }));
    // The rows made later join in place, with no entrance of their own.
    for (int i = DocumentOverview::rowsAtOnce; i < sections; ++i)
        EXPECT_EQ(WidgetEffect::find(view.row(i)), nullptr) << i;
    // The rows share this parent, so their `y()` values can be compared directly, and it is also
    // the widget whose height has to hold them.
    QWidget* column = view.row(0)->parentWidget();
    // A row exists before the layout gives it a place, and until then its `y()` is 0. Comparing
    // positions any earlier would compare zeros.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.row(sections - 1)->y() > 0; })) << "laid out";
    for (int i = 0; i < sections; ++i) {
        EXPECT_TRUE(view.row(i)->accessibleName().contains(QStringLiteral("Part%1").arg(i)))
            << i << " " << view.row(i)->accessibleName().toStdString();
        if (i > 0) {
            EXPECT_GT(view.row(i)->y(), view.row(i - 1)->y()) << i;
        }
    }
    const auto gist = texts(&view).filter(QStringLiteral("A gist of the whole."));
    ASSERT_EQ(gist.size(), 1);
    for (auto* label : view.findChildren<StyledLabel*>())
        if (label->text() == gist.front()) {
            // The label may sit deeper than the rows do, and its own `y()` would then count from
            // another parent. Mapping it into the column puts both numbers on one scale.
            EXPECT_GT(label->mapTo(column, QPoint()).y(), view.row(sections - 1)->y()) << "the gist comes last";
        }
    EXPECT_GE(column->height(), view.row(sections - 1)->geometry().bottom()) << "every row has room";
}

// The rows below the first screenful wait for its entrance; a reader who chooses a section
// below it, or scrolls, has them at once.
TEST_F(PanesTest, ALongOverviewsLaterRowsComeAtOnceForAReaderWhoGoesOn) {
    std::vector<Block> blocks;
    for (int i = 0; i < 3 * DocumentOverview::rowsAtOnce; ++i)
        blocks.push_back(paragraph(QStringLiteral("b%1").arg(i + 1), prose(QStringLiteral("Part%1").arg(i), 650)));
    auto session = onOverview(document(std::move(blocks)));
    const int sections = int(session->plan().sections.size());
    DocumentOverview view(*session, &host);
    view.resize(1000, 800);
    view.show();
    // The event loop runs for 50 ms and the later rows still do not appear, so it is the entrance
    // that holds them back and not merely a lack of turns.
    QTest::qWait(50);
    EXPECT_EQ(view.rowCount(), DocumentOverview::rowsAtOnce) << "the rest wait for the entrance";

    // This index lies past the first batch, so no row stands for it until something asks for one.
    const int far = DocumentOverview::rowsAtOnce + 10;
    session->setOverviewChoice(far);
    // No event is processed between the choice and this check, so the row has to be made within
    // the call that sets the choice.
    ASSERT_GT(view.rowCount(), far) << "the chosen row is made at once";
    EXPECT_TRUE(view.row(far)->accessibleName().contains(QStringLiteral("Part%1").arg(far)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.rowCount() == sections; }, 1000)) << "and the rest follow";

    // The choice is cleared so that the second view starts with nothing chosen below its first
    // batch. Otherwise the choice, not the scroll, could be what brings the rows.
    session->setOverviewChoice(std::nullopt);
    DocumentOverview scrolled(*session, &host);
    scrolled.resize(1000, 800);
    scrolled.show();
    QTest::qWait(50);
    ASSERT_EQ(scrolled.rowCount(), DocumentOverview::rowsAtOnce);
    auto* bar = scrolled.findChild<QScrollArea*>()->verticalScrollBar();
    // Until the layout is done the bar's range is 0 to 0, and a value set then would be held at 0.
    // The scroll below would go nowhere.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrolled.rowCount() == sections; }, 1000)) << "scrolling brings them";
}

TEST_F(PanesTest, ReadingToTheEndShowsTheTakeawaysThenTheFinishedCard) {
    const Document document = withTakeaways(sectionedDocument(), {"First point.", "Second point."});
    auto session = opened(document);
    ReadingColumn column(*session, &host);
    column.resize(1000, 800);
    column.show();
    // Finishing the last section leads to the takeaways because this document has some. Without
    // any, the session goes straight to the finished phase, as the test of the finished card
    // shows.
    session->finishSection(session->plan().sections.back());
    ASSERT_EQ(session->phase(), ReaderSession::Phase::takeaways);
    auto* takeaways = qobject_cast<TakeawaysScreen*>(column.screenView());
    ASSERT_TRUE(takeaways);
    ASSERT_EQ(takeaways->rowCount(), 2);
    // Work posted while the new screen was made gets its turn before the selection is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(session->selectedTakeaway(), 0) << "the list opens on its first takeaway";
    EXPECT_TRUE(texts(takeaways).contains("First point."));
    // The number may hold commas that group its thousands, so the pattern takes digits and commas
    // rather than digits alone.
    EXPECT_EQ(texts(takeaways).filter(QRegularExpression("^Finished · [0-9,]+ words")).size(), 1);

    // The column now shows another view, so `screenView()` is asked again and `takeaways` is not
    // used past this line.
    session->continueReading();
    auto* finished = qobject_cast<FinishedCard*>(column.screenView());
    ASSERT_TRUE(finished);
    EXPECT_FALSE(finished->nextButton()) << "no next document offered";
    EXPECT_TRUE(finished->againLeads());
    EXPECT_EQ(finished->backButton()->title(), "Back");
    // Back is clicked before the other button because the host only counts the request and the
    // card stays as it is. Reading again takes the session out of its finished phase, so that
    // click has to come last.
    QTest::mouseClick(finished->backButton(), Qt::LeftButton);
    EXPECT_EQ(host.left, 1);
    QTest::mouseClick(finished->againButton(), Qt::LeftButton);
    EXPECT_EQ(session->position(), 0);
    EXPECT_EQ(session->phase(), ReaderSession::Phase::reading);
}

TEST_F(PanesTest, TheSelectedTakeawaysBarStandsClearOfItsNumber) {
    const Document document = withTakeaways(sectionedDocument(), {"First point.", "Second point."});
    auto session = opened(document);
    session->finishSection(session->plan().sections.back());
    // The screen is built directly on the session, without a column around it, after
    // `finishSection` has brought the session to its takeaways.
    TakeawaysScreen view(*session);
    view.resize(1000, 800);
    view.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(session->selectedTakeaway(), 0);
    QWidget* row = view.row(0);
    ASSERT_TRUE(row);
    auto* number = row->findChild<StyledLabel*>(QStringLiteral("takeawayNumber"));
    // The bar is looked up in the row's parent because it stands beside the row and not inside it.
    // That is also why it can lie to the left of the row's edge.
    auto* bar = row->parentWidget()->findChild<QWidget*>(QStringLiteral("takeawayBar"));
    ASSERT_TRUE(number && bar);
    ASSERT_TRUE(bar->isVisible()) << "the selected row shows its bar";
    // The number is a descendant of the row while the bar is a child of the column. Both
    // rectangles have to be in the column's coordinates before they can be tested for overlap.
    const QRect numberRect(number->mapTo(row->parentWidget(), QPoint(0, 0)), number->size());
    EXPECT_FALSE(bar->geometry().intersects(numberRect));
    // `QRect::right()` is the last pixel column inside the rectangle, so a smaller value than the
    // row's left means that the two share no column.
    EXPECT_LT(bar->geometry().right(), row->geometry().left()) << "the bar stands left of the row";
    EXPECT_GE(bar->geometry().left(), 0) << "and inside the column, where it is drawn";
    // The number sits on the takeaway text's first baseline, below the row's top.
    EXPECT_GT(numberRect.top(), row->geometry().top() + 10);

    // Both takeaways remain and only the selection moves, so this shows that the bar follows the
    // selection and not the row.
    session->selectTakeaway(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible()) << "the bar goes with the selection";
}

TEST_F(PanesTest, TheFinishedCardOffersTheNextDocumentAndTheProject) {
    LibrarySummary next;
    next.id = QUuid::createUuid();
    next.title = QStringLiteral("Another read");
    host.next = next;
    host.project = QStringLiteral("Reading");
    auto session = opened(sectionedDocument());
    // The document has no takeaways, so the session passes over that screen and is finished at
    // once.
    session->finishSection(session->plan().sections.back());
    ASSERT_EQ(session->phase(), ReaderSession::Phase::finished);
    FinishedCard card(*session, &host);
    ASSERT_TRUE(card.nextButton());
    EXPECT_EQ(card.nextButton()->title(), "Next: Another read");
    // With a next document on offer, that button leads and reading again steps back. The back
    // button takes the home project's name, where it would otherwise say Back.
    EXPECT_FALSE(card.againLeads());
    EXPECT_EQ(card.backButton()->title(), "Reading");
    QTest::mouseClick(card.nextButton(), Qt::LeftButton);
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened.front(), next.id);
}

// The warning line under a head's facts, or none.
std::optional<QString> alertShown(QWidget* view) {
    auto* alert = view->findChild<StyledLabel*>(QStringLiteral("DocumentAlert"));
    // A missing label gives nullopt and an empty one would give an empty string. Comparing with
    // nullopt therefore checks that no warning label stands in the head at all.
    return alert ? std::optional<QString>(alert->text()) : std::nullopt;
}

TEST_F(PanesTest, TheHeadWarnsOfASourceFileThatChangedWentOrCannotBeReached) {
    using State = SourceFreshness::State;
    Document document = sectionedDocument();
    document.source.kind = Source::Kind::file;
    document.source.url = QUrl::fromLocalFile(QStringLiteral("/notes/harbour.md"));
    SourceRecord record;
    // Noon local time keeps the moment well away from midnight, so the date is still Mar 14 once
    // it has gone through Unix seconds and back.
    record.at = Date::fromUnixSeconds(QDateTime(QDate(2026, 3, 14), QTime(12, 0)).toSecsSinceEpoch());
    document.source.record = record;
    auto session = onOverview(document);
    DocumentOverview view(*session, &host);
    EXPECT_EQ(alertShown(&view), std::nullopt) << "nothing is said before the check answers";

    // The cases run in this order on one view. The first three put a line up, each replacing the
    // one before, and the last four expect none, so the view must also take a line away when the
    // state stops calling for one.
    const std::pair<std::optional<State>, std::optional<QString>> cases[] = {
        {State::gone(), QStringLiteral("File gone. Imported Mar 14")},
        {State::changed(QStringLiteral("ab12")), QStringLiteral("File changed since the import on Mar 14")},
        {State::unknown(), QStringLiteral("File not reachable")},
        {State::current(), std::nullopt},
        {State::notChecked(), std::nullopt},
        {State::none(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [state, alert] : cases) {
        // The state arrives after the overview is on screen, as the check's answer does.
        session->sourcePane().setSourceState(state);
        QCoreApplication::processEvents();
        EXPECT_EQ(alertShown(&view), alert) << (alert ? alert->toStdString() : "none");
    }
}

// Both kinds of overview get a source that is gone. The written page also has claims with no
// passed reference, so its head has two things to warn of and the order of the two can be checked.
TEST_F(PanesTest, TheBookHeadWarnsTooAndAWrittenPageNoneOfWhoseClaimsCheckedOutSaysSo) {
    auto session = onOverview(book(12, 3, 520));
    BookOverview overview(*session, *session->outline(), &host);
    session->sourcePane().setSourceState(SourceFreshness::State::gone());
    QCoreApplication::processEvents();
    ASSERT_TRUE(alertShown(&overview));
    // Only the start is compared, since the date that follows belongs to the sample document and
    // is not set here.
    EXPECT_TRUE(alertShown(&overview)->startsWith("File gone. Imported"));

    Document page = sectionedDocument();
    page.generated = GeneratedPage{};
    const SourceRef failed = SourceRef::inFile(
        "tides.c", 1, 2, "int", SourceRef::Check::failed(SourceRef::Failure{SourceRef::Failure::Kind::notInFile}));
    // The first claim has one reference, whose check failed, and the second has no reference at
    // all. Neither has one that passed, so none checked out.
    page.claims = std::vector<Claim>{Claim{"c1", Claim::Anchor::text("b1", 0, 5), false, {failed}},
                                     Claim{"c2", Claim::Anchor::text("b2", 0, 5), true, {}}};
    auto written = opened(page);
    written->sourcePane().setSourceState(SourceFreshness::State::gone());
    written->setOverviewEnabled(true);
    written->openOverview();
    DocumentOverview view(*written, &host);
    const auto alert = alertShown(&view);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->startsWith("None checked out · ")) << "the claims come before the file";
    EXPECT_TRUE(alert->contains(page.claimTotals()->line()));

    // The third claim carries a reference that passed. One out of three is enough to drop the
    // line, although the first claim's failed reference is still there.
    page.claims->push_back(Claim{"c3", Claim::Anchor::text("b3", 0, 5), false,
                                 {SourceRef::inFile("tides.c", 1, 2, "int",
                                                    SourceRef::Check::passed(SourceRef::QuoteKind::code))}});
    // The page is stored and opened again, as the earlier session was given its document before
    // the third claim was added. This session gets no source state, so only the claims could put a
    // line up.
    auto checked = onOverview(page);
    DocumentOverview fine(*checked, &host);
    EXPECT_EQ(alertShown(&fine), std::nullopt) << "one sourced claim is enough";
}

// Without a gist the overview says why none can come, and follows the program check that
// may answer after it shows.
TEST_F(PanesTest, TheGistSaysWhyNoneCanComeAndFollowsTheProgramCheck) {
    // Two turns are run so that work posted during the first is done as well before the labels are
    // read. The pattern is anchored at both ends, so only the two whole lines count and an empty
    // list means that neither is shown.
    const auto waitingLine = [](QWidget* view) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return texts(view).filter(QRegularExpression("^(Nothing connected|Read with AI is off)$"));
    };
    auto session = onOverview(sectionedDocument());
    // The state is set directly because no view has registered for changes yet. The later changes
    // go through `setClaude`, so that the live view hears of them.
    host.claude = ReadWithClaudeState::nothingConnected;
    DocumentOverview view(*session, &host);
    EXPECT_EQ(waitingLine(&view), QStringList{"Nothing connected"});
    host.setClaude(ReadWithClaudeState::connected);
    EXPECT_EQ(waitingLine(&view), QStringList{});
    host.setClaude(ReadWithClaudeState::off);
    EXPECT_EQ(waitingLine(&view), QStringList{"Read with AI is off"});

    // A takeaways list, even an empty one, means Claude has read the document.
    auto read = onOverview(withTakeaways(sectionedDocument(), {}));
    // The host still says that reading with AI is off, yet no line is due: a document that already
    // has its gist has nothing to wait for, whatever the state.
    DocumentOverview readView(*read, &host);
    EXPECT_EQ(waitingLine(&readView), QStringList{});
    EXPECT_TRUE(texts(&readView).contains("A gist of the whole."));
}

TEST_F(PanesTest, ALongGistWrapsWholeInTheOverviewColumn) {
    Document document = withTakeaways(sectionedDocument(), {"A point."});
    // Only the gist changes after the hash was made. The plan is built from the document's blocks,
    // so the hash still fits.
    document.salience->gist = QStringLiteral(
        "Four short public texts that argue, each in its own way, that a people may govern "
        "itself, and that the words it chooses for the purpose bind those who come after.");
    auto session = opened(document);
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* gist = overviewGist(*session, ReadWithClaudeState::connected, &column);
    layout->addWidget(gist);
    // The stretch takes the spare height of the 600 pixel column. Without it the layout could give
    // the gist more room than it needs, and the check for an exact height would not hold.
    layout->addStretch(1);
    // At 320 pixels the sentence cannot fit on one or two lines, which makes the demand for three
    // line heights a real one.
    column.resize(320, 600);
    column.show();
    QCoreApplication::processEvents();
    StyledLabel* text = nullptr;
    for (auto* label : gist->findChildren<StyledLabel*>())
        if (label->text() == *document.salience->gist)
            text = label;
    ASSERT_TRUE(text);
    const double line = text->style().line;
    EXPECT_GE(text->height(), 3 * line) << "every line of the gist is shown";
    // Equal heights rule out both a cut last line and empty space below the text.
    EXPECT_EQ(text->height(), text->heightForWidth(text->width()));
}

// A note whose words have no place in the plan shows its date, read against the session's
// clock: no year while that clock stands in the note's own year, whatever the machine's year.
TEST_F(PanesTest, ANoteWithoutAPlaceIsDatedByTheSessionsClock) {
    // Five years ahead of the machine's clock, a date judged by the wrong clock would belong to
    // another year and would carry that year in its text.
    const int year = QDate::currentDate().year() + 5;
    // The clock is moved before the session is made. Mid June leaves room on both sides, so a note
    // a few days older stays in the same year.
    time->start = Date::fromQDateTime(QDateTime(QDate(year, 6, 15), QTime(12, 0), Qt::UTC));
    MarginThread unplaced;
    unplaced.id = QUuid::createUuid();
    unplaced.kind = MarginThread::Kind::ask;
    // Three days of 86,400 seconds before 15 June is 12 June, in the same year. The note is given
    // no range, which is what leaves it without a place in the text.
    unplaced.createdAt = {time->now().sinceReference - 3 * 86400};
    MarginThread::Message asked;
    asked.id = QUuid::createUuid();
    asked.who = MarginThread::Message::Who::you;
    asked.text = QStringLiteral("Why?");
    unplaced.messages.push_back(asked);
    host.notes = {unplaced};
    host.companion = false;
    auto session = onOverview(sectionedDocument());

    QWidget column;
    DocumentNotes* notes = overviewNotes(*session, &host, &column);
    ASSERT_TRUE(notes);
    const auto* place = notes->findChild<StyledLabel*>(QStringLiteral("notePlace"));
    ASSERT_TRUE(place);
    const Calendar calendar = Calendar::current();
    // The expected text is built with the session's clock. The check after it does not lean on
    // that helper: it looks for the year itself and must not find it.
    EXPECT_EQ(place->text(), ReadState::shortDate(unplaced.createdAt, time->now(), calendar));
    EXPECT_FALSE(place->text().contains(QString::number(year)));
}

// While the companion column is off screen the overviews list the notes, and the head's
// count goes to that list; while it shows, the column lists them and the count leads
// nowhere, so neither is offered under the overview.
// A note asked of the words from `first` on.
MarginThread askedNote(const QString& text, int first) {
    MarginThread made;
    made.id = QUuid::createUuid();
    made.kind = MarginThread::Kind::ask;
    made.createdAt = systemNow();
    MarginThread::Message asked;
    asked.id = QUuid::createUuid();
    asked.who = MarginThread::Message::Who::you;
    asked.text = text;
    made.messages.push_back(asked);
    // The range gives the note a place in the text, unlike the note without one in the test above.
    // The quote is a fixed text, whatever words stand at `first`.
    WordRange range;
    range.first = first;
    range.last = first + 1;
    range.quote = QStringLiteral("the words");
    made.range = range;
    return made;
}

// The notes of a document without any load as its tab opens: the overview stays as it is
// made, its rows the same; notes that come are listed.
TEST_F(PanesTest, TheOverviewIsMadeAgainOnlyForNotesItWouldShow) {
    host.companion = false;
    auto session = onOverview(sectionedDocument());
    DocumentOverview view(*session, &host);
    view.resize(900, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(host.notesChanged);
    // A `QPointer` turns null when its widget is destroyed. If the overview were made again, this
    // would be null while `row(0)` gave a new row, so even a row reusing the old address could not
    // pass for the old one.
    QPointer<QWidget> first = view.row(0);
    ASSERT_TRUE(first);
    host.notesChanged();
    // There is no event to wait for when nothing should happen, so the test allows a remake 50 ms
    // to show itself before it says that there was none.
    QTest::qWait(50);
    EXPECT_EQ(view.row(0), first.data()) << "no notes then, none now";
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("document-notes")));

    host.notes = {askedNote(QStringLiteral("Why here?"), 3)};
    host.notesChanged();
    // The overview need not be made again within the callback, so the list is awaited instead of
    // looked for at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.findChild<QWidget*>(QStringLiteral("document-notes")); }));
    host.notes.clear();
    host.notesChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.findChild<QWidget*>(QStringLiteral("document-notes")); }))
        << "the last note gone is no longer listed";
}

TEST_F(PanesTest, TheOverviewsListTheNotesAndTheCountGoesToThemWhileTheCompanionIsHidden) {
    host.notes = {askedNote(QStringLiteral("Why here?"), 3), askedNote(QStringLiteral("And then?"), 40)};
    auto sections = onOverview(sectionedDocument());
    auto chapters = onOverview(book(12, 3, 520));
    // The hidden case runs first and the shown case last, so the host is left with its companion
    // showing for the checks after the loop. The views are built anew in each pass because the
    // flag is set before they are made.
    for (const bool companion : {false, true}) {
        host.companion = companion;
        std::unique_ptr<QWidget> views[] = {std::make_unique<DocumentOverview>(*sections, &host),
                                            std::make_unique<BookOverview>(*chapters, *chapters->outline(), &host)};
        for (auto& view : views) {
            const QString which = QString::fromLatin1(view->metaObject()->className()) +
                                  (companion ? " beside the companion" : " alone");
            SCOPED_TRACE(which.toStdString());
            view->resize(900, 500);
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
            auto* list = view->findChild<QWidget*>(QStringLiteral("document-notes"));
            auto* count = view->findChild<QWidget*>(QStringLiteral("FactsNotes"));
            // Beside the companion both the list and the count have to be absent, and there is
            // nothing to click, so the rest of the pass is left out.
            if (companion) {
                EXPECT_FALSE(list);
                EXPECT_FALSE(count);
                continue;
            }
            ASSERT_TRUE(list);
            ASSERT_TRUE(count);
            EXPECT_EQ(count->accessibleName(), "Notes, 2 notes");
            auto* scroll = view->findChild<QScrollArea*>();
            ASSERT_TRUE(scroll);
            QTest::mouseClick(count, Qt::LeftButton);
            // Even under still motion this scroll moves, so the reader sees where it went.
            QScrollBar* bar = scroll->verticalScrollBar();
            // A list near the end of the page cannot be brought to the top of the viewport, so the
            // goal is capped at the bar's maximum. With the list at 900 and a maximum of 700, the
            // scroll ends at 700.
            const int top = std::min(list->mapTo(scroll->widget(), QPoint()).y(), bar->maximum());
            // A goal of 0 would be met without any scrolling, so the wait below would prove
            // nothing.
            ASSERT_GT(top, 0);
            // The value is polled for up to two seconds because the scroll is animated and passes
            // through other values on its way.
            QTRY_COMPARE_WITH_TIMEOUT(bar->value(), top, 2000);
            const auto* dn = qobject_cast<DocumentNotes*>(list);
            ASSERT_TRUE(dn);
            // The host is shared by the views of the loop, so ids recorded for one of them are
            // cleared before the next click is judged.
            host.notesGone.clear();
            QTest::mouseClick(dn->rows().at(1), Qt::LeftButton);
            EXPECT_EQ(host.notesGone, std::vector<QUuid>{host.notes[1].id});
        }
    }

    // Beside the companion the notes are listed in the column instead, once.
    CompanionColumn column(*sections, nullptr, &host);
    // The host still says that the companion shows, from the loop's last pass, so this column is
    // the place where the notes are due.
    auto* beside = column.findChild<MarginNotesList*>();
    ASSERT_TRUE(beside);
    ASSERT_EQ(beside->rows().size(), 2u);
    EXPECT_TRUE(texts(beside).contains("Why here?"));
    host.notesGone.clear();
    QTest::mouseClick(beside->rows().front(), Qt::LeftButton);
    EXPECT_EQ(host.notesGone, std::vector<QUuid>{host.notes[0].id});
    // Going to a note moves the reader, and the column lists the notes afresh on the way:
    // the note opened is still the one clicked.
    host.goesToNote = [&] { sections->go(sections->position() + 40); };
    // This pointer goes null when the list is destroyed, which is how the test can tell that the
    // click replaced it. `beside` itself must not be used after that click.
    QPointer<MarginNotesList> listed(beside);
    QTest::mouseClick(beside->rows().back(), Qt::LeftButton);
    EXPECT_EQ(host.notesGone.back(), host.notes[1].id);
    EXPECT_TRUE(listed.isNull()) << "made again";
    // The callback refers to the local `sections`, and the host outlives this test body, so it is
    // cleared before that variable goes. It also keeps later actions from moving the reader.
    host.goesToNote = {};
    host.notes.clear();
    CompanionColumn none(*sections, nullptr, &host);
    EXPECT_FALSE(none.findChild<MarginNotesList*>()) << "no notes, no list, not even its title";
}

TEST(EndFigures, MinutesAndSecondsRoundAndNeverGoBelowNothing) {
    // Rounding comes before the split into minutes and seconds: 59.5 becomes 60 and carries to
    // 1:00, while 59.4 stays 0:59. Minutes run on past an hour, as 3725 is 62 times 60 and 5 over.
    // Seconds keep two digits, and a negative or NaN figure counts as nothing.
    const std::pair<double, const char*> cases[] = {{125, "2:05"}, {3725, "62:05"}, {59.5, "1:00"},
                                                    {59.4, "0:59"}, {-3, "0:00"}, {65, "1:05"},
                                                    {std::nan(""), "0:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(EndFigures::minutesText(seconds), text) << seconds;
    // The end screens say what the figure counts.
    EXPECT_EQ(EndFigures::readingTime(2), "0:02 min");
}

// These tests use a sample of twelve chapters with three sections each, long enough for the
// session to give it an outline. Some pass a further `true`, which groups the chapters under part
// headings that take rows of their own.
class BookTest : public PanesTest {
protected:
    // Clicks the middle of a row of the chapter list.
    static void clickRow(ContentsView& list, const QModelIndex& row) {
        // This returns from the helper only, and the test that called it goes on with its next
        // line, so an invalid row shows as a failure here and often as another one after it.
        ASSERT_TRUE(row.isValid());
        // The row has to be showing, under an open chapter and already laid out, because its
        // rectangle is its present place in the viewport. That is why tests process events between
        // opening the contents and clicking.
        const QRect body = ContentsRowDelegate::body(row, list.visualRect(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, body.center());
    }
};

TEST_F(BookTest, TheBookOverviewPlansTheSittingAndOpensTheContents) {
    const Document document = book(12, 3, 520);
    auto session = opened(document);
    ASSERT_TRUE(session->outline()) << "a document of this length reads as a book";
    session->setOverviewEnabled(true);
    session->openOverview();
    // The column chooses the kind of overview: a document with an outline gets the book's, and one
    // without gets the list of sections.
    ReadingColumn column(*session, &host);
    column.resize(1000, 800);
    auto* overview = qobject_cast<BookOverview*>(column.screenView());
    ASSERT_TRUE(overview);
    const QStringList shown = texts(overview);
    EXPECT_TRUE(shown.contains("First sitting"));
    EXPECT_TRUE(shown.filter(QRegularExpression("^12 chapters · ")).size() >= 1);
    ASSERT_TRUE(overview->sittingButton());
    EXPECT_EQ(overview->sittingButton()->title(), "Begin");
    // The contents are made only on request, so this is null until `toggleContents` is called.
    EXPECT_FALSE(overview->contents());

    overview->toggleContents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(overview->contents());
    EXPECT_EQ(overview->openChapter(), 0) << "the chapter of the position opens";
    ContentsView& list = *overview->contents();
    ASSERT_EQ(list.model()->rowCount(list.contents().chapterIndex(0)),
              int(session->outline()->chapters[0].sections.size()));
    EXPECT_TRUE(list.isExpanded(list.contents().chapterIndex(0)));

    // A section that is not the current one starts there and saves the place.
    clickRow(list, list.contents().sectionIndex(0, 1));
    // The click leaves the overview for the page, so from here the test asks only the session and
    // the store and no longer the overview or its list.
    const int first = session->outline()->chapters[0].sections[1].tokens.lower;
    EXPECT_EQ(session->position(), first);
    EXPECT_EQ(session->screen(), ReaderSession::Screen::page);
    EXPECT_EQ(store->loadEntry(document.id)->position, first);
}

TEST_F(BookTest, TheSittingsChapterLineLeadsWithItsLabelAndSaysWhenReadingLastStopped) {
    const Document document = book(12, 3, 520);
    // The sessions of this test are built directly from an entry, without the store, so that the
    // position and the time of the last opening can be set by hand against a known clock.
    auto clock = std::make_shared<FakeReaderClock>();
    // A position of -1 stands for a place three words into the second section of the third
    // chapter, worked out in the loop once an outline exists. The first case was opened yesterday
    // but stands at 0 and so has no stopping place to tell; the last has a place but no time of
    // opening.
    const struct {
        int position;
        std::optional<Date> lastOpened;
        const char* kind;
        bool from;
    } cases[] = {
        {0, Date{clock->now().sinceReference - 86'400}, "First sitting", false}, // never begun
        {-1, Date{clock->now().sinceReference - 86'400}, "Next sitting", true},
        {-1, std::nullopt, "Next sitting", false},
    };
    for (const auto& c : cases) {
        LibraryEntry entry{document, 0, c.lastOpened, std::nullopt};
        // This session serves only to get the outline, which is needed to find the position. The
        // one under test is built after the entry has that position.
        ReaderSession probe(entry, 238, clock);
        const auto& third = probe.outline()->chapters[2];
        entry.position = c.position < 0 ? third.sections[1].tokens.lower + 3 : c.position;
        ReaderSession session(entry, 238, clock);
        session.setPaneSize(QSizeF(1000, 800));
        BookOverview overview(session, *session.outline(), &host);
        const QStringList shown = texts(&overview);
        EXPECT_TRUE(shown.contains(c.kind)) << c.kind;
        auto* line = overview.findChild<QWidget*>(QStringLiteral("sittingChapter"));
        ASSERT_TRUE(line);
        const auto labels = line->findChildren<StyledLabel*>();
        ASSERT_EQ(labels.size(), 2);
        // The chapter is looked up from the session's position, so the same lines serve the first
        // case, in chapter 1, and the other two, in chapter 3.
        const auto& chapter = session.outline()->chapters[std::size_t(
            session.outline()->chapter(session.position())->index)];
        EXPECT_EQ(labels[0]->text(), QStringLiteral("Chapter %1").arg(*chapter.number));
        EXPECT_EQ(labels[0]->style().weight, TextStyle::Weight::medium) << "the label leads";
        EXPECT_TRUE(labels[1]->text().startsWith(QStringLiteral("  ") + chapter.title));
        // The ending must be there exactly when the case asks for it, so the two cases without it
        // are checked as well. The last opening lies 86,400 seconds before the clock's time, which
        // reads as yesterday.
        EXPECT_EQ(labels[1]->text().endsWith(" · from yesterday"), c.from) << labels[1]->text().toStdString();
    }
}

TEST_F(BookTest, ClickingANumberedChapterOpensItAndClickingAgainClosesIt) {
    auto session = onOverview(book(12, 3, 520));
    BookOverview overview(*session, *session->outline(), &host);
    // The reader stands in chapter 0, so naming chapter 4 shows that the chapter asked for opens
    // and not the one of the position.
    overview.revealContents(4);
    QCoreApplication::processEvents();
    ASSERT_TRUE(overview.contents());
    EXPECT_EQ(overview.openChapter(), 4);
    ContentsView* list = overview.contents();
    clickRow(*list, list->contents().chapterIndex(4));
    QCoreApplication::processEvents();
    // Closing the open chapter leaves the contents on screen with none open; it does not fall back
    // to the chapter of the reader's place.
    EXPECT_EQ(overview.openChapter(), std::nullopt);
    EXPECT_FALSE(list->isExpanded(list->contents().chapterIndex(4)));
    clickRow(*list, list->contents().chapterIndex(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(overview.openChapter(), 2);
    EXPECT_TRUE(list->isExpanded(list->contents().chapterIndex(2)));
    EXPECT_EQ(overview.contents(), list) << "the list opens a chapter in place";
}

// A screen reader meets each shown row of the contents as a button named as the row speaks;
// pressing a chapter opens it and pressing a section starts reading there.
TEST_F(BookTest, EachContentsRowIsANamedButtonAScreenReaderCanPress) {
    auto session = onOverview(book(12, 3, 520));
    BookOverview overview(*session, *session->outline(), &host);
    overview.revealContents(4);
    QCoreApplication::processEvents();
    ContentsView* list = overview.contents();
    ASSERT_TRUE(list);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::List);
    // A screen reader gets one flat list, in which an open chapter's sections follow it directly:
    // 12 chapters and 3 sections make 15 children. Sections of closed chapters are not among them.
    ASSERT_EQ(read->childCount(), 12 + 3) << "the chapters and the open chapter's sections";
    const auto& chapters = session->outline()->chapters;
    QAccessibleInterface* chapter = read->child(4);
    EXPECT_EQ(chapter->role(), QAccessible::Button);
    EXPECT_TRUE(chapter->text(QAccessible::Name).startsWith(QStringLiteral("Chapter %1, %2, ")
                                                                .arg(*chapters[4].number)
                                                                .arg(chapters[4].title)))
        << chapter->text(QAccessible::Name).toStdString();
    // Chapter 4 is child 4, as no chapter before it is open. Its sections are children 5, 6 and 7,
    // so child 6 is the one at index 1.
    QAccessibleInterface* section = read->child(6);
    EXPECT_EQ(section->text(QAccessible::Name),
              list->contents().sectionIndex(4, 1).data(Qt::AccessibleTextRole).toString());
    EXPECT_EQ(list->contents().sectionIndex(4, 1).data(Qt::AccessibleTextRole).toString().section(", ", 0, 0),
              chapters[4].sections[1].title);
    ASSERT_NE(section->actionInterface(), nullptr);
    EXPECT_EQ(section->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    // Opening chapter 2 closes chapter 4, so the count stays at 15 while the rows behind the
    // numbers change. Children are asked for again after this press, and `chapter` and `section`
    // are not used any more.
    read->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(overview.openChapter(), 2);
    EXPECT_EQ(read->childCount(), 12 + 3) << "the rows are read afresh";
    // Chapters 0 to 2 take the first three places, so child 3 is the first section of chapter 2
    // and child 4 its second.
    read->child(3 + 1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(session->position(), chapters[2].sections[1].tokens.lower);
    EXPECT_EQ(session->screen(), ReaderSession::Screen::page);
}

// A numbered chapter with sections tells a screen reader whether they show, and the state
// follows its press; a section, and a part's heading, is not expandable.
TEST_F(BookTest, ANumberedChapterTellsWhetherItsSectionsShow) {
    auto session = onOverview(book(12, 3, 520, true));
    BookOverview overview(*session, *session->outline(), &host);
    overview.revealContents(0);
    QCoreApplication::processEvents();
    ContentsView* list = overview.contents();
    ASSERT_TRUE(list);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(read, nullptr);
    // Rows are looked up by name on each call because their numbers shift when a chapter opens.
    // The comma and space that end the search text matter: "Chapter 1, " does not match "Chapter
    // 10, ". The result is null when no row fits, so tests assert it before use.
    const auto rowNamed = [&](const QString& start) -> QAccessibleInterface* {
        for (int i = 0; i < read->childCount(); ++i)
            if (read->child(i)->text(QAccessible::Name).startsWith(start)) return read->child(i);
        return nullptr;
    };
    const auto& outline = *session->outline();
    const QString first = QStringLiteral("Chapter %1, ").arg(*outline.chapters[0].number);
    const QString second = QStringLiteral("Chapter %1, ").arg(*outline.chapters[1].number);
    ASSERT_TRUE(rowNamed(first) && rowNamed(second));
    EXPECT_TRUE(rowNamed(first)->state().expandable);
    EXPECT_TRUE(rowNamed(first)->state().expanded);
    EXPECT_FALSE(rowNamed(first)->state().collapsed);
    EXPECT_TRUE(rowNamed(second)->state().expandable);
    EXPECT_FALSE(rowNamed(second)->state().expanded);
    EXPECT_TRUE(rowNamed(second)->state().collapsed);
    QAccessibleInterface* section = rowNamed(outline.chapters[0].sections[1].title + ", ");
    ASSERT_TRUE(section);
    EXPECT_FALSE(section->state().expandable);
    QAccessibleInterface* heading = rowNamed(outline.parts[0].label + ", ");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->role(), QAccessible::Heading);
    EXPECT_FALSE(heading->state().expandable);
    EXPECT_TRUE(heading->actionInterface()->actionNames().isEmpty()) << "a heading is read, not pressed";

    rowNamed(second)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    // Opening the second chapter has to close the first, as one chapter is open at a time, and
    // both rows must report it.
    EXPECT_TRUE(rowNamed(second)->state().expanded);
    EXPECT_TRUE(rowNamed(first)->state().collapsed);
}

// A screen reader meets each chapter capsule of the book map as a button named by its chapter
// and how much of it is read; pressing one opens that chapter in the contents.
TEST_F(BookTest, EachChapterOfTheBookMapIsAButtonThatOpensIt) {
    auto session = onOverview(book(12, 3, 520));
    // Standing at the start of the second section of chapter 2 puts all of chapter 1 behind the
    // reader, and one of three sections of chapter 2. That gives 100 percent for the first and
    // about 33 for the second, where the pattern allows 30 to 36.
    session->go(session->outline()->chapters[1].sections[1].tokens.lower);
    BookOverview overview(*session, *session->outline(), &host);
    overview.resize(800, 900);
    QCoreApplication::processEvents();
    QWidget* map = nullptr;
    for (QWidget* each : overview.findChildren<QWidget*>())
        if (each->accessibleName() == "The book") map = each;
    ASSERT_TRUE(map);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(map);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->childCount(), 12);
    const auto& chapters = session->outline()->chapters;
    const auto nameOf = [&](int i) { return read->child(i)->text(QAccessible::Name); };
    EXPECT_EQ(nameOf(0), QStringLiteral("Chapter %1, %2, 100 percent read").arg(*chapters[0].number).arg(chapters[0].title));
    EXPECT_TRUE(nameOf(1).contains(QRegularExpression(", 3[0-6] percent read$"))) << nameOf(1).toStdString();
    EXPECT_EQ(nameOf(5), QStringLiteral("Chapter %1, %2, 0 percent read").arg(*chapters[5].number).arg(chapters[5].title));
    EXPECT_EQ(read->child(5)->role(), QAccessible::Button);
    // The contents have not been shown yet, so the press has to bring up the list as well as open
    // the chapter in it.
    read->child(5)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    ASSERT_TRUE(overview.contents());
    EXPECT_EQ(overview.openChapter(), 5);
}

TEST_F(BookTest, TheContentsKeepTheirRowsWhileThePlaceMoves) {
    auto session = onOverview(book(12, 3, 520, true));
    BookOverview overview(*session, *session->outline(), &host);
    overview.revealContents(0);
    QCoreApplication::processEvents();
    QPointer<ContentsView> list = overview.contents();
    ASSERT_TRUE(list);
    // A plain `QModelIndex` is valid only while the model keeps its rows. It is taken before the
    // move and read after it, so the model has to update the roles of its rows in place and not
    // reset them.
    const QModelIndex second = list->contents().sectionIndex(0, 1);
    EXPECT_EQ(second.data(ContentsModel::CurrentRole).toBool(), false);
    session->go(session->outline()->chapters[0].sections[1].tokens.lower + 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(overview.contents(), list.data()) << "the rows follow; the list stays";
    EXPECT_TRUE(second.data(ContentsModel::CurrentRole).toBool());
    EXPECT_EQ(second.data(ContentsModel::ActionRole).toString(), "Resume");

    // Hiding the list lets it go; showing it again makes a new one at the open chapter.
    overview.toggleContents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(list);
    EXPECT_FALSE(overview.contents());
    // The open chapter is remembered by the overview and not by the list, which was destroyed when
    // it was hidden. The new list can therefore open at the same place.
    overview.toggleContents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(overview.contents());
    EXPECT_TRUE(overview.contents()->isExpanded(overview.contents()->contents().chapterIndex(0)));
}

TEST_F(BookTest, ClicksOnTheContentsRowsAndKeysLeaveThePlaceWhereTheyShould) {
    auto session = onOverview(book(12, 3, 520, true));
    // Three words past the start tell resuming apart from starting the section again: a restart
    // would put the position back at `tokens.lower`, three less than this.
    const int inside = session->outline()->chapters[0].sections[1].tokens.lower + 3;
    session->go(inside);
    session->openOverview();
    BookOverview overview(*session, *session->outline(), &host);
    overview.revealContents(0);
    QCoreApplication::processEvents();
    ContentsView& list = *overview.contents();
    const ContentsModel& model = list.contents();

    // The current section resumes where the reader is, a part heading does nothing.
    const struct {
        QModelIndex row;
        ReaderSession::Screen screen;
    } cases[] = {
        {model.index(0, 0), ReaderSession::Screen::overview},
        {model.sectionIndex(0, 1), ReaderSession::Screen::page},
    };
    for (const auto& c : cases) {
        // The overview is opened anew for each case, since a click on a section goes to the page
        // and the screen left by one case must not answer for the next.
        session->openOverview();
        clickRow(list, c.row);
        EXPECT_EQ(session->position(), inside);
        EXPECT_EQ(session->screen(), c.screen) << c.row.data().toString().toStdString();
    }

    // The list never takes the keys: arrows and Return pressed on it change nothing.
    session->openOverview();
    EXPECT_EQ(list.focusPolicy(), Qt::NoFocus);
    for (const auto key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Space})
        QTest::keyClick(&list, key);
    QCoreApplication::processEvents();
    EXPECT_EQ(session->position(), inside);
    EXPECT_EQ(overview.openChapter(), 0);
    EXPECT_EQ(session->screen(), ReaderSession::Screen::overview);
}

TEST_F(BookTest, AccessibilityReadsEachContentsRowByItsName) {
    auto session = onOverview(book(12, 3, 520, true));
    BookOverview overview(*session, *session->outline(), &host);
    overview.revealContents(0);
    QCoreApplication::processEvents();
    ContentsView& list = *overview.contents();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&list);
    ASSERT_TRUE(table);
    QStringList names;
    QStringList descriptions;
    // The names and descriptions are gathered once, with chapter 0 open, so one pass covers a part
    // heading, chapters and the sections of the open chapter.
    for (int i = 0; i < table->childCount(); ++i) {
        names << table->child(i)->text(QAccessible::Name);
        descriptions << table->child(i)->text(QAccessible::Description);
    }
    const auto& outline = *session->outline();
    EXPECT_TRUE(names.contains(outline.parts[0].label + ", " + outline.parts[0].title));
    EXPECT_TRUE(names.filter(QRegularExpression("^Chapter 2, .*, \\d+ min$")).size() == 1);
    EXPECT_TRUE(names.contains(outline.chapters[0].sections[2].title + ", " +
                               list.contents().sectionIndex(0, 2).data(ContentsModel::MinutesRole).toString()));
    // This description fits only a chapter whose sections show, which is why chapter 0 was opened
    // first.
    EXPECT_TRUE(descriptions.contains("Hides its sections"));
    EXPECT_TRUE(descriptions.contains("Starts reading here"));
}

TEST(BookMap, LabelsMoveInRatherThanBeCutAtEitherEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The label is pushed left to fit, then never past the start. Wanted at 390 with a width of 20
    // it would end at 410, so on a map of 400 it moves to 380. At 500 wide, fitting its end would
    // put it at -100, and the start wins with 0.
    const struct {
        double wanted, labelWidth, width, left;
    } cases[] = {
        {100, 20, 400, 100}, // room enough: where it wants
        {390, 20, 400, 380}, // the last chapter's label ends at the map's end
        {-6, 20, 400, 0},    // the first one's centred label starts at its start
        {10, 500, 400, 0},   // wider than the map: from its start
        {nan, 20, 400, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BookMeasures::labelLeft(c.wanted, c.labelWidth, c.width), c.left) << c.wanted;
}

TEST(BookMap, ChapterNumbersNeverOverlapUnderNarrowCapsules) {
    // Twelve chapters, the second to the fifth short interludes: at 600 points every number
    // is due (the step is 1), but the interludes' capsules are narrower than their numbers.
    BookOutline outline;
    for (int i = 0; i < 12; ++i) {
        BookOutline::Chapter chapter;
        chapter.index = i;
        chapter.number = i + 1;
        chapter.title = QStringLiteral("Chapter %1").arg(i + 1);
        // Indexes 1 to 4 get 40 words and the other eight 6,000, so four capsules in a row are too
        // narrow for their numbers.
        chapter.wordCount = i >= 1 && i <= 4 ? 40 : 6'000;
        chapter.sections = {{0, chapter.title, {}, chapter.wordCount}};
        outline.chapters.push_back(chapter);
    }
    const double width = 600;
    const auto cells = BookMeasures::stripCells(outline, width);
    ASSERT_EQ(cells.size(), 12u);
    // This places a number as the map is meant to: centred under its capsule, then moved inside
    // the map by `labelLeft`. The index counts from 0 and the printed number from 1, hence the
    // width for `chapter + 1`.
    const auto spanOf = [&](int chapter) {
        const auto& cell = cells[std::size_t(chapter)];
        const double w = BookMeasures::numberLabelWidth(chapter + 1);
        const double left = BookMeasures::labelLeft(cell.left + cell.width / 2 - w / 2, w, width);
        return std::pair{left, left + w};
    };
    // The three cases are no current chapter, one with a narrow capsule and one with a wide
    // capsule. The narrow one is the hard case, as its number must show although it has no room of
    // its own.
    for (const std::optional<int> current : {std::optional<int>(), std::optional<int>(1), std::optional<int>(10)}) {
        const std::set<int> shown = BookMeasures::stripLabels(outline, width, current);
        const int first = current.value_or(0);
        EXPECT_TRUE(shown.count(first)) << "the current chapter's number, else chapter 1's, shows";
        // Twelve chapters less the four short ones leave eight, so dropping most numbers would not
        // count as avoiding an overlap.
        EXPECT_GE(shown.size(), 8u) << "the long chapters keep theirs";
        for (int a : shown)
            for (int b : shown) {
                // Each pair is checked once, with the left chapter first. The ends may touch but
                // not cross.
                if (a < b) {
                    EXPECT_LE(spanOf(a).second, spanOf(b).first) << a + 1 << " and " << b + 1;
                }
            }
    }
}

TEST_F(BookTest, MeasuresOfTheSittingMapAndContents) {
    auto session = opened(book(12, 3, 520));
    const BookOutline& outline = *session->outline();
    const int pace = 238;
    // The first 13 characters end at the dot, so the figures that follow are left out of the
    // comparison.
    EXPECT_EQ(BookMeasures::bookCounts(outline, 0, pace).left(13), "12 chapters ·");
    // Inside the chapter at index 2 the line turns from the size of the book to the reader's
    // place, told as chapter 3 of 12, and ends with the time left.
    const int inThird = outline.chapters[2].tokens.lower + 5;
    EXPECT_TRUE(BookMeasures::bookCounts(outline, inThird, pace).startsWith("Chapter 3 of 12 · "));
    EXPECT_TRUE(BookMeasures::bookCounts(outline, inThird, pace).endsWith(" left"));

    EXPECT_EQ(BookMeasures::numberColumnWidth(outline), 32);
    EXPECT_EQ(BookMeasures::barChapter(outline, 50, 0), outline.numbered().front().index)
        << "a bar not laid out yet has no width to divide by";
    // Points off the bar go to the nearest end: -10 to the first numbered chapter, and 600, which
    // is just past the last pixel of a bar 600 wide, to the last.
    EXPECT_EQ(BookMeasures::barChapter(outline, -10, 600), outline.numbered().front().index);
    EXPECT_EQ(BookMeasures::barChapter(outline, 600, 600), outline.numbered().back().index);

    const auto widths = BookMeasures::stripWidths(outline, 300);
    double total = 0;
    for (const auto& [index, width] : widths)
        total += width;
    // Twelve capsules have eleven gaps of 3 between them, so of 300 points at most 267 are left
    // for the capsules. The small addition allows for rounding in the sum.
    EXPECT_LE(total, 300 - 3 * 11 + 0.001) << "capsules and gaps fit the strip";

    // The second figure is the words read in this sitting and the last one the words of the whole
    // piece, which is given only when the sitting stops inside it. At 238 words a minute they come
    // out as 25 and 40 minutes.
    BookOutline::Sitting::Item cut{0, 25 * pace, false, 40 * pace};
    EXPECT_EQ(BookMeasures::sittingMinutes(cut, pace), "25 min of 40 min");
    BookOutline::Sitting::Item rest{1, 12 * pace, true, std::nullopt};
    EXPECT_EQ(BookMeasures::sittingMinutes(rest, pace), "rest · 12 min");

    BookOutline::Sitting last;
    last.chapter = int(outline.chapters.size()) - 1;
    // Without a whole size the item is not cut, so the sitting reaches the end of its chapter.
    // This chapter is the last, so nothing comes after it.
    last.items = {{0, 100, false, std::nullopt}};
    EXPECT_EQ(BookMeasures::afterSitting(outline, last), std::nullopt) << "no Then line at the end";
    BookOutline::Sitting ending;
    ending.chapter = 0;
    ending.items = {{0, 100, false, std::nullopt}};
    const auto then = BookMeasures::afterSitting(outline, ending);
    ASSERT_TRUE(then);
    EXPECT_TRUE(then->label.startsWith("Chapter 2, ")) << then->label.toStdString();
    BookOutline::Sitting cutShort = ending;
    cutShort.items = {{0, 200, false, 500}};
    // The sitting stops inside section 0 and goes on in that same section, so what follows is the
    // rest of it and not the next chapter.
    cutShort.nextSection = 0;
    const auto same = BookMeasures::afterSitting(outline, cutShort);
    ASSERT_TRUE(same);
    // The 200 words of the sitting are taken from the section, and the rest is never below 0: a
    // section of 520 words leaves 320, and one of 150 would leave 0.
    EXPECT_EQ(same->words, std::max(0, outline.chapters[0].sections[0].wordCount - 200));
}

TEST(NumberColumn, WidensAtThreeDigits) {
    // One and two digits share a width of 32, and the third digit widens the column to 43. The
    // pair 99 and 100 stands on either side of that step.
    for (const auto& [largest, width] : {std::pair{99, 32.0}, {100, 43.0}, {9, 32.0}}) {
        BookOutline outline;
        BookOutline::Chapter chapter;
        chapter.number = largest;
        chapter.sections.resize(1);
        outline.chapters.push_back(chapter);
        EXPECT_EQ(BookMeasures::numberColumnWidth(outline), width) << largest;
    }
}

TEST(CompanionKeys, CitationRowsStandBetweenMarkAndEscape) {
    for (const bool citations : {false, true}) {
        const auto rows = CompanionKeys::list(citations);
        // Citations add two rows, 19 against 17. The check on the row after M shows that they go
        // in between M and Esc and not at the end.
        EXPECT_EQ(rows.size(), citations ? 19u : 17u);
        const auto mark = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.first == "M"; });
        ASSERT_NE(mark, rows.end());
        EXPECT_EQ((mark + 1)->first, citations ? "S" : "Esc");
    }
    // The hint depends on the position alone: 0 has nothing to go back to, and a place just 7
    // words in is already a place to resume.
    EXPECT_EQ(CompanionKeys::overviewHints(0).front().second, "Begin");
    EXPECT_EQ(CompanionKeys::overviewHints(7).front().second, "Resume");
}

TEST_F(PanesTest, TheCompanionFollowsTheScreen) {
    auto session = onOverview(sectionedDocument());
    // No host is passed, so the column has to follow the session's screens without one.
    CompanionColumn companion(*session);
    EXPECT_EQ(companion.shown(), CompanionColumn::Content::overview);
    session->goToSection(0);
    EXPECT_EQ(companion.shown(), CompanionColumn::Content::margin);
    session->toggleKeys();
    EXPECT_EQ(companion.shown(), CompanionColumn::Content::keys);
    EXPECT_TRUE(texts(&companion).contains("Mark section read"));
    // The key list is still switched on when the style changes, so the empty column comes from the
    // style and not from the switch.
    session->toggleStyle();
    EXPECT_EQ(companion.shown(), CompanionColumn::Content::none)
        << "the key list shows only beside the page";
}

TEST_F(PanesTest, TheKeyListLiesOnTheDeskWithNoSheetOfItsOwn) {
    auto session = onOverview(sectionedDocument());
    session->goToSection(0);
    session->toggleKeys();
    // The desk behind the column, in a colour no part of the list uses.
    QWidget desk;
    desk.setAutoFillBackground(true);
    QPalette colours = desk.palette();
    // The colour is chosen so that a sheet, a label or a line drawn by the list could not be
    // mistaken for the desk showing through.
    colours.setColor(QPalette::Window, QColor(255, 0, 255));
    desk.setPalette(colours);
    // The desk is the parent and destroys the column with itself, so there is no delete here.
    auto* companion = new CompanionColumn(*session, &desk);
    desk.resize(360, 700);
    companion->resize(desk.size());
    // Set before `show()`, this has the widgets laid out and treated as shown without a window
    // appearing on the screen.
    desk.setAttribute(Qt::WA_DontShowOnScreen);
    desk.show();
    ASSERT_EQ(companion->shown(), CompanionColumn::Content::keys);
    QImage image(desk.size(), QImage::Format_ARGB32);
    desk.render(&image);
    // A row's far end, right of every label, and the gaps between rows show the desk.
    int onDesk = 0, other = 0;
    // One vertical line of 380 pixels is read, at x 330 of 360. It crosses rows and the gaps
    // between them, so a background behind either would be met.
    for (int y = 120; y < 500; ++y) {
        const QRgb pixel = image.pixel(330, y);
        (qRed(pixel) > 240 && qGreen(pixel) < 20 && qBlue(pixel) > 240 ? onDesk : other) += 1;
    }
    // With no pixel of another colour, all 380 were the desk's. The count of desk pixels is
    // printed to show how much of the line was covered when this fails.
    EXPECT_EQ(other, 0) << onDesk;
}

} // namespace
} // namespace lumera::testing
