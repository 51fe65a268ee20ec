// The small parts of the reading panes: the section rail's geometry, the running head,
// the key ideas' looks, the recap's labels and relative times.

#include "../reader/ReaderTestSupport.h"
#include "panes/KeyIdeasView.h"
#include "panes/OverviewDetail.h"
#include "panes/PaneParts.h"
#include "panes/PaneScroll.h"
#include "panes/PreviouslyRecap.h"
#include "panes/ReadingColumn.h"
#include "panes/RunningHead.h"
#include "panes/SectionRail.h"
#include "style/Appearance.h"
#include "style/Labels.h"
#include "style/Marks.h"
#include "style/TextStyle.h"
#include "style/WidgetEffect.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace lumera::testing {
namespace {

// Checks where the reader's point is drawn on a section's stretch of the rail. The place is a
// fraction of the way from the node to the bottom of the row, which is then held within limits.
TEST(SectionRailGeometry, ThePointKeepsClearOfTheNodeAndTheBottom) {
    struct Case {
        double place, height;
        bool last;
        std::optional<double> markerY;
        bool onNode;
    };
    const double node = 20.5;
    // Half way down a height of 200 is 20.5 + 179.5 * 0.5 = 110.25. At 0.05 the plain result is
    // 29.475, which is too near, so the point is held at 20.5 + 24 = 44.5. In the last row the end
    // is held back to 182.5. A place of exactly 0 goes on the node, not to the 24 limit.
    const Case cases[] = {
        {0.5, 200, false, node + (200 - node) * 0.5, false}, // roomy: half way down
        {0.05, 200, false, node + 24, false},               // never closer than 24 to the node
        {1.0, 200, true, 200 - 9 - 8.5, false},             // the last row keeps 17.5 clear
        {0.5, 50, false, node, true},                       // too short: sits on the node
        {0.0, 200, false, node, true},                      // at the section's start
    };
    for (const auto& c : cases) {
        SectionRail::Shape shape;
        shape.place = c.place;
        shape.last = c.last;
        shape.nodeY = node;
        const auto g = SectionRail::geometry(shape, c.height);
        // The marker is optional and is read on the next line, so the test stops here if it is
        // missing.
        ASSERT_TRUE(g.markerY);
        EXPECT_DOUBLE_EQ(*g.markerY, *c.markerY) << c.place << " in " << c.height;
        EXPECT_EQ(g.onNode, c.onNode);
        // The clearance is wider when the point sits on the node than when it is out on the line.
        EXPECT_EQ(g.clearance, c.onNode ? 10.5 : 7.5);
    }
    // The place is left unset, which is how a section the reader is not in is described. That
    // differs from a place of 0, which still draws the point, on the node.
    SectionRail::Shape away;
    away.nodeY = node;
    EXPECT_FALSE(SectionRail::geometry(away, 100).markerY) << "no point outside the section";
}

class PartsTest : public ReaderStoreTest {};

TEST_F(PartsTest, TheRailTracesWhatWasReadAndWhereTheReaderIs) {
    const Document document = sectionedDocument();
    auto session = open(stored(document).document.id);
    // Done before the move, while the session is still where it opened, so it is the first section
    // that gets marked. After the move the mark would fall on the second.
    session->readingTime().markSectionRead();
    const auto& sections = session->plan().sections;
    session->go(sections[1].tokens.lower + 10);
    const auto first = SectionRail::shape(*session, sections[0], 20);
    EXPECT_EQ(first.trace, SectionRail::Trace::read);
    // The first section has nothing above it, so that part of the trace is empty rather than
    // ahead. The second takes its upper part from the section before it, which is how the line
    // joins up across rows.
    EXPECT_FALSE(first.above);
    EXPECT_FALSE(first.place);
    const auto second = SectionRail::shape(*session, sections[1], 20);
    EXPECT_EQ(second.above, SectionRail::Trace::read);
    EXPECT_EQ(second.trace, SectionRail::Trace::ahead);
    ASSERT_TRUE(second.place);
    EXPECT_GT(*second.place, 0);
    EXPECT_TRUE(SectionRail::shape(*session, sections[2], 20).last);
}

TEST_F(PartsTest, TheRunningHeadNamesTheSectionAndItsTimeLeft) {
    // Twelve blocks give twelve sections here, which the assertion below confirms before the third
    // is used.
    auto session = open(stored(blocksOf(12)).document.id);
    const auto& sections = session->plan().sections;
    ASSERT_EQ(sections.size(), 12u);
    session->go(sections[2].tokens.lower);
    auto line = RunningHead::line(*session);
    ASSERT_TRUE(line);
    // The shown number is padded to two digits, while the spoken line says plainly "Section 3 of
    // 12".
    EXPECT_EQ(line->number, "03 / 12");
    EXPECT_TRUE(line->time.endsWith(" min left in section")) << line->time.toStdString();
    EXPECT_TRUE(line->spoken.startsWith("Section 3 of 12: "));

    // The upper bound lies one past the section's last token, so upper - 1 is the last token
    // itself. Going to upper would land in the next section.
    session->go(sections[2].tokens.upper - 1);
    line = RunningHead::line(*session);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->time, "Section end") << "the last word of the section is on screen";
}

TEST(RunningHeadTitle, ElidesAfterItsFirstWordOrShowsNothingNeverABareEllipsis) {
    const QString titles = QStringLiteral("Tides and the moon  ›  Why the sea bulges");
    const TextStyle caps = TextStyle::caps();
    EXPECT_EQ(RunningHead::fitted(titles, 2000), titles);
    // The width is measured on the text as the style shows it, with the ellipsis included. This is
    // the narrowest room in which a shortened title still has a whole word.
    const double firstWord = caps.width(caps.shown(QStringLiteral("Tides…")));
    // The full titles come back although they do not fit, since the shortening is left to the
    // drawing. The function decides only between showing the line and showing nothing.
    EXPECT_EQ(RunningHead::fitted(titles, firstWord + 1), titles) << "drawn elided";
    EXPECT_EQ(RunningHead::fitted(titles, firstWord - 1), QString());
    EXPECT_EQ(RunningHead::fitted(titles, 0), QString());
}

TEST(RunningHeadTitle, ALongChapterTitleLeavesItsSectionAtLeastItsFirstWords) {
    const TextStyle caps = TextStyle::caps();
    // Widths have to be taken from the shown form, because capitals are wider than the letters as
    // typed and the raw text would measure too short.
    const auto widthOf = [&caps](const QString& text) { return caps.width(caps.shown(text)); };
    const QString chapter = QStringLiteral(
        "Interpreting the results of the survey of coastal tides across four decades");
    const QString section = QStringLiteral("Why the sea bulges");
    const double separator = widthOf(RunningHead::separator);

    // Room for everything: both whole.
    const double wide = widthOf(chapter) + separator + widthOf(section) + 10;
    EXPECT_EQ(RunningHead::fittedTitles(chapter, section, wide),
              (RunningHead::Titles{chapter, section}));

    // A page's width: the short section stays whole and the chapter gives way.
    const double page = 480;
    const auto fits = RunningHead::fittedTitles(chapter, section, page);
    EXPECT_EQ(fits.section, section);
    // A shortened title comes back already in capitals, while a title that fits whole comes back
    // as it was typed. That is why this compares with INTERPRETING and the section above with its
    // original text.
    EXPECT_TRUE(fits.title.startsWith(QStringLiteral("INTERPRETING"))) << fits.title.toStdString();
    EXPECT_TRUE(fits.title.endsWith(QChar(0x2026))) << fits.title.toStdString();
    // The two titles and the separator together must not overrun the line. The extra 1 allows for
    // rounding in the widths.
    EXPECT_LE(widthOf(fits.title) + separator + widthOf(fits.section), page + 1);

    // Two long titles share the room and each keeps its first word.
    const QString longSection = QStringLiteral("Why the sea bulges on the side away from the moon as well");
    // Neither title fits whole now, so both are cut. Each has to keep a real first word, and the
    // section must not shrink to an ellipsis alone.
    const auto shared = RunningHead::fittedTitles(chapter, longSection, page);
    EXPECT_TRUE(shared.title.startsWith(QStringLiteral("INTERPRETING"))) << shared.title.toStdString();
    EXPECT_TRUE(shared.section.startsWith(QStringLiteral("WHY"))) << shared.section.toStdString();
    EXPECT_NE(shared.section, QString(QChar(0x2026)));

    // Too little room for the chapter's first word: the section takes the line alone.
    const double narrow = widthOf(QStringLiteral("Why the…")) + 2;
    EXPECT_EQ(RunningHead::fittedTitles(chapter, section, narrow).title, QString());
    EXPECT_FALSE(RunningHead::fittedTitles(chapter, section, narrow).section.isEmpty());
    // Without a section the chapter has the whole room.
    EXPECT_EQ(RunningHead::fittedTitles(chapter, std::nullopt, wide).title, chapter);
}

TEST(KeyIdeaLook, StandAndLightDecideMarkTextAndRow) {
    using Stand = KeyIdeas::IdeaStand;
    struct Case {
        Stand stand;
        bool closing, lit;
        KeyIdeasView::Look look;
    };
    // An idea ahead is dim at 0.55 until it is lit, and then takes the full mark and the ink
    // colour. The reader's place gives a full mark without any light. For an idea already read,
    // closing changes only the colour, from secondary to page text.
    const Case cases[] = {
        {Stand::ahead, false, false, {0, Palette::secondary, 0.55, "Ahead"}},
        {Stand::ahead, false, true, {1, Palette::ink, 1, "Ahead"}},
        {Stand::here, false, false, {1, Palette::pageText, 1, "On this page"}},
        {Stand::read, true, false, {0.45, Palette::pageText, 1, "Read"}},
        {Stand::read, false, false, {0.45, Palette::secondary, 1, "Read"}},
    };
    for (const auto& c : cases) {
        KeyIdeas::IdeaBeside idea;
        idea.stand = c.stand;
        idea.closing = c.closing;
        EXPECT_EQ(KeyIdeasView::look(idea, c.lit), c.look) << int(c.stand) << c.closing << c.lit;
    }
}

// Each idea settles into the list as it comes, and afterwards still follows the light and
// the reader's place: its own look and its entrance never take each other's place.
TEST_F(PartsTest, AKeyIdeaThatSettledInStillFollowsTheLight) {
    settingsFile->setValue("readWithClaude", true);
    // Runs once with reduced motion and once with the entrance playing, because the row gets to
    // its settled state by a different path in each.
    for (const bool still : {true, false}) {
        SCOPED_TRACE(still ? "reduced motion" : "moving");
        AppearanceState::shared().setReduceMotion(still);
        Document made = blocksOf(3, 300);
        // The plan has to be on the document before it is stored, since the session is opened from
        // the store by id and sees only what was saved.
        made.sectionPlan = plannedSections(made);
        stored(made);
        auto session = open(made.id);
        KeyIdeasView view(*session);
        view.resize(KeyIdeasView::paneWidth, 600);
        view.show();
        // The row comes before its label, which is named by its text as well.
        QWidget* row = nullptr;
        // The first match in tree order is kept and later ones are passed over, so the row wins
        // over the label of the same name inside it.
        for (QWidget* child : view.findChildren<QWidget*>())
            if (!row && child->accessibleName() == "b1 first idea")
                row = child;
        ASSERT_TRUE(row);
        // Settled, the row draws as itself.
        QTRY_VERIFY_WITH_TIMEOUT(!row->graphicsEffect(), 3000);
        // The light goes on and straight off again, so the row has to return to its look for the
        // reader's place. The effect must be gone once more afterwards, or the row would stay
        // drawn through it.
        session->keyIdeas().hover(0, true);
        session->keyIdeas().hover(0, false);
        EXPECT_EQ(row->accessibleDescription(), "On this page");
        QTRY_VERIFY_WITH_TIMEOUT(!row->graphicsEffect(), 3000);
    }
    // The appearance state is shared by the whole process, so it is put back for the tests that
    // follow.
    AppearanceState::shared().setReduceMotion(false);
}

TEST(PreviouslyLabel, UntitledSectionsAreNamedByNumber) {
    ReadingPlan::Section section;
    section.index = 1;
    // The index counts from zero and the label from one, so index 1 is section 2. Without a title
    // the number is said again in words, which keeps the shape of the label the same.
    EXPECT_EQ(PreviouslyRecap::sectionLabel(section), "2 · Section 2");
    section.title = QStringLiteral("Harbours");
    EXPECT_EQ(PreviouslyRecap::sectionLabel(section), "2 · Harbours");
}

TEST(RelativeTime, NamesTheDayBefore) {
    // A fixed now in the middle of an afternoon makes the results independent of the day the test
    // runs. Going back 25 hours from 15:00 on the 12th gives 14:00 on the 11th, which is
    // yesterday, while 3 hours stays within the same day.
    const Date now = Date::fromUnixSeconds(double(QDateTime(QDate(2026, 3, 12), QTime(15, 0)).toSecsSinceEpoch()));
    const auto ago = [&](double seconds) { return relativeTime(Date{now.sinceReference - seconds}, now); };
    EXPECT_EQ(ago(20), "just now");
    EXPECT_EQ(ago(5 * 60), "5 minutes ago");
    EXPECT_EQ(ago(3 * 3600), "3 hours ago");
    EXPECT_EQ(ago(25 * 3600), "yesterday");
    EXPECT_EQ(ago(4 * 86400), "4 days ago");
}


// A block of solid ink taller than its pane, to see what the pane's top edge does to it.
class Ink : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};

TEST(PaneScroll, WhatScrollsUnderTheTopEdgeFadesInsteadOfBeingCut) {
    QWidget pane;
    pane.resize(300, 200);
    QScrollArea* scroll = paneScroll(&pane);
    scroll->setGeometry(pane.rect());
    // A solid column makes the pane's fade readable from one pixel: wherever the ink is drawn
    // whole its alpha is 255, and anything less comes from the edge.
    auto* column = new Ink;
    column->setMinimumHeight(1000);
    setPaneColumn(scroll, column, 200);
    pane.show();
    const auto alphaAt = [&](int y) {
        // Grabs the viewport alone, so the picture holds what the scroll draws and not the pane
        // behind it. The column of pixels at 150 is the middle of the 300 wide pane.
        return scroll->viewport()->grab().toImage().pixelColor(150, y).alpha();
    };
    EXPECT_EQ(alphaAt(1), 255) << "at rest nothing is faded";

    // With 1000 of content in a view of 200 the bar can go to 800, so 300 leaves ink both above
    // and below the view.
    scroll->verticalScrollBar()->setValue(300);
    // Lets pending events run before the next grab, so that the picture is taken after the scroll
    // has had its effect.
    QCoreApplication::processEvents();
    EXPECT_LT(alphaAt(1), 40) << "the first line under the edge is almost gone";
    // Half way down the fade the ink has to be partly there. The two limits rule out both a hard
    // cut and no fade, without fixing the exact curve.
    const int middle = alphaAt(int(topFade / 2));
    EXPECT_GT(middle, 20);
    EXPECT_LT(middle, 200);
    EXPECT_EQ(alphaAt(int(topFade) + 4), 255) << "below the fade the content is whole";

    scroll->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(alphaAt(1), 255) << "back at the top the fade goes";
}

// The desk a pane scroll lies on.
class PaneScrollDesk : public QWidget {
protected:
    // An unusual flat colour, so that a match in the grabbed picture can hardly come from a
    // default background.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(200, 40, 40)); }
};

TEST(PaneScroll, TheDeskShowsThroughWithNoStyleSheetOverTheRows) {
    PaneScrollDesk desk;
    desk.resize(300, 200);
    QScrollArea* scroll = paneScroll(&desk);
    scroll->setGeometry(desk.rect());
    auto* column = new QWidget;
    column->setMinimumHeight(400);
    auto* row = new QLabel(QStringLiteral("A row"), column);
    setPaneColumn(scroll, column, 200);
    desk.show();
    QCoreApplication::processEvents();
    // The point lies well below the row's label at the top, so nothing but the scroll and its
    // column is between it and the desk. Either of them filling its own background would change
    // the colour.
    EXPECT_EQ(desk.grab().toImage().pixelColor(150, 150), QColor(200, 40, 40));
    // A sheet over the scroll styles every row's widgets through its rules, each keeping its own.
    EXPECT_EQ(row->style(), QApplication::style());
}

TEST(PointAfterText, ThePointFollowsTheLastWordAsTheSentenceRewraps) {
    // With motion reduced the point keeps still, so its geometry can be compared with where the
    // text ends.
    AppearanceState::shared().setReduceMotion(true);
    QWidget holder;
    auto* column = new QVBoxLayout(&holder);
    // The margin of 20 on the right is the room in which the point can stand when the last line
    // fills the whole width.
    column->setContentsMargins(0, 0, 20, 0);
    auto* sentence = new StyledLabel(&PaneStyles::sentence, Palette::pageText, &holder);
    wrapping(sentence, 40);
    sentence->setText(QStringLiteral("The harbour lay quiet under the winter morning, and the letters waited."));
    column->addWidget(sentence);
    column->addStretch(1);
    ReadingPoint* point = pointAfterText(sentence, 8, true);
    const TextStyle style = sentence->style();
    // The width of the sentence unwrapped, from which the three widths below are derived.
    const double oneLine = style.width(sentence->text());

    int before = 0;
    // The first width leaves 40 spare after the margin, so the sentence stays on one line. At 0.6
    // of its length it needs at least two lines and at 0.35 at least three, so each round moves
    // the last word elsewhere.
    for (const int width : {int(oneLine) + 60, int(oneLine * 0.6), int(oneLine * 0.35)}) {
        holder.resize(width, 400);
        holder.show();
        QCoreApplication::processEvents();
        // The label's height is a whole number of lines, so dividing by the line height and
        // rounding gives the count.
        const int lines = int(std::lround(sentence->height() / style.line));
        EXPECT_GT(lines, before) << "narrower, it takes more lines";
        before = lines;
        const QRect dot = point->geometry();
        const QRect text = sentence->geometry();
        // On the last line, and after its last glyph.
        EXPECT_GE(dot.top(), text.top() + style.line * (lines - 1)) << width;
        EXPECT_LE(dot.bottom(), text.top() + style.line * lines) << width;
        // The point stands 4 to the right of the last glyph. The tolerance of 1 is for widget
        // positions being whole pixels while text widths are not.
        EXPECT_NEAR(dot.left(), text.left() + textEnd(*sentence).x() + 4, 1) << width;
        EXPECT_LE(dot.right(), holder.width()) << "the room kept beside the text holds it";
        if (lines == 1)
            EXPECT_NEAR(dot.left(), oneLine + 4, 2) << "just after the last word";
        else
            EXPECT_LT(dot.left(), text.right() - 10) << "a wrapped last line ends short of the edge";
    }
    // After the loop this holds the line count of the narrowest width, so it confirms that the
    // sentence really did wrap more than once.
    EXPECT_GE(before, 3);
}


// A black square on a white ground, with the square itself as the screen coming in.
TEST(ReadingColumn, AScreenComingInIsAsClearAsItIsWhole) {
    struct Case {
        double amount;
        int insideLo, insideHi; // lightness inside the square
        bool softEdge;          // a pixel just outside the square is darkened
    };
    // The amount is how much of the screen is still missing. At 0 the square is plain black, at 1
    // only white is left, and at 0.5 half the ink over white comes near 127, inside 100 to 160.
    // The edge is soft only in between.
    const Case cases[] = {{0, 0, 5, false}, {0.5, 100, 160, true}, {1, 250, 255, false}};
    for (const auto& c : cases) {
        QWidget ground;
        ground.setAutoFillBackground(true);
        QPalette palette = ground.palette();
        palette.setColor(QPalette::Window, Qt::white);
        ground.setPalette(palette);
        ground.resize(120, 120);
        auto* square = new Ink;
        square->setParent(&ground);
        square->setGeometry(30, 30, 60, 60);
        WidgetEffect& effect = WidgetEffect::of(square);
        effect.setEntrance(ReadingColumn::screenEntrance);
        // Presence runs the other way from the amount: 1 is wholly there and 0 is gone.
        effect.setPresence(1 - c.amount);
        ground.show();
        QCoreApplication::processEvents();
        const QImage shot = ground.grab().toImage();
        const int inside = shot.pixelColor(60, 60).lightness();
        EXPECT_GE(inside, c.insideLo) << c.amount;
        EXPECT_LE(inside, c.insideHi) << c.amount;
        // The square begins at x = 30, so pixel 29 is the first one outside. It can be darker than
        // the ground only if the blur spreads ink past the edge.
        EXPECT_EQ(shot.pixelColor(29, 60).lightness() < 250, c.softEdge) << c.amount;
        EXPECT_EQ(shot.pixelColor(5, 5).lightness(), 255) << "far off, the ground is untouched";
    }
    QWidget screen;
    WidgetEffect& halfway = WidgetEffect::of(&screen);
    halfway.setEntrance(ReadingColumn::screenEntrance);
    halfway.setPresence(0.5);
    // The blur is read from the look directly here, since the pictures above show that there is
    // one but not how strong it is. At half presence it is 2.
    EXPECT_DOUBLE_EQ(halfway.look().blur, 2);
    halfway.setPresence(0.75);
    // The opacity equals the presence, so a screen three quarters in is drawn at 0.75.
    EXPECT_DOUBLE_EQ(halfway.look().opacity, 0.75);
}

} // namespace
} // namespace lumera::testing
