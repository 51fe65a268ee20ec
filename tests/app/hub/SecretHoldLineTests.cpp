// The line that tells of a request held back for credentials: when the centre column shows
// it, and what each answer reaches.

#include "HubWindowTest.h"
#include "hub/HubColumn.h"
#include "hub/ImportStrip.h"
#include "hub/NoticeBanner.h"
#include "detail/HoldLine.h"
#include "style/Labels.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using Screen = ReaderSession::Screen;

TEST(SecretHoldLine, TheColumnShowsItOnlyForAHeldTabOffItsPage) {
    const QUuid held = QUuid::createUuid();
    const QHash<QUuid, QStringList> holds{{held, {"AWS key"}}};
    test::TabMaker tabs;
    const struct {
        const char* name;
        HubPlace place;
        std::optional<Screen> screen; // none: no open session
        bool readsWithClaude;
        bool shown;
    } cases[] = {
        {"overview", HubPlace::tab(held), Screen::overview, true, true},
        {"end of the document", HubPlace::tab(held), Screen::finished, true, true},
        {"speed reading", HubPlace::tab(held), Screen::speed, true, true},
        {"the page tells of it in its margin", HubPlace::tab(held), Screen::page, true, false},
        {"no open session", HubPlace::tab(held), std::nullopt, true, true},
        {"Read with Claude off", HubPlace::tab(held), Screen::overview, false, false},
        {"another document", HubPlace::tab(QUuid::createUuid()), Screen::overview, true, false},
        {"not a tab", HubPlace::highlights(), std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        const auto tab = c.screen ? tabs.makeOn(*c.screen) : nullptr;
        const auto kinds = HubColumn::heldKinds(c.place, tab ? &tab->session() : nullptr, holds,
                                                c.readsWithClaude);
        EXPECT_EQ(kinds.has_value(), c.shown) << c.name;
        if (kinds) {
            EXPECT_EQ(*kinds, QStringList{"AWS key"}) << c.name;
        }
    }
}

struct HoldInTheWindow : test::HubWindowTest {
    std::shared_ptr<ReadingTab> tab;

    void SetUp() override {
        HubWindowTest::SetUp();
        tab = app.tabs.makeOn(Screen::takeaways);
        tab->session().startOver();
        tab->session().openOverview();
        ASSERT_EQ(tab->session().screen(), Screen::overview);
        hub.model().appendTab(tab);
        hub.model().go(HubPlace::tab(tab->document()));
        QApplication::processEvents();
    }
    HubColumn* column() const { return view->findChild<HubColumn*>(); }
    bool lineOnScreen() const { return column()->holdLine()->isVisible(); }
};

TEST_F(HoldInTheWindow, TheLineComesWithAHoldSitsAtTheBottomAndAnswersForItsDocument) {
    EXPECT_FALSE(column()->showsHold());
    view->strips().setSecretHolds({{tab->document(), {"AWS key"}}});
    ASSERT_TRUE(column()->showsHold());
    SecretHoldLine* line = column()->holdLine();
    EXPECT_TRUE(lineOnScreen());
    EXPECT_EQ(line->text(), "AWS key in this text. Not sent");
    EXPECT_LE(line->width(), 560);
    EXPECT_EQ(line->geometry().bottom() + 1, column()->height() - 4);
    EXPECT_EQ(line->geometry().center().x(), column()->rect().center().x());

    QSignalSpy sent(&view->strips(), &ColumnStrips::sendHeld);
    QSignalSpy dismissed(&view->strips(), &ColumnStrips::dismissHold);
    QTest::mouseClick(line->answers().send, Qt::LeftButton);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.front().front().toUuid(), tab->document());
    QTest::mouseClick(line->answers().dontSend, Qt::LeftButton);
    ASSERT_EQ(dismissed.count(), 1);
    EXPECT_EQ(dismissed.front().front().toUuid(), tab->document());

    // Either answer removes the hold, and the line goes with it.
    view->strips().setSecretHolds({});
    EXPECT_FALSE(column()->showsHold());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lineOnScreen(); }, 8000));
}

TEST_F(HoldInTheWindow, TheLineLeavesWhenTheTabTurnsToItsPageAndComesBackOffIt) {
    view->strips().setSecretHolds({{tab->document(), {"AWS key"}}});
    ASSERT_TRUE(column()->showsHold());
    test::showScreen(tab->session(), Screen::page);
    hub.model().noteScreenChanged();
    EXPECT_FALSE(column()->showsHold());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lineOnScreen(); }, 8000));
    test::TabMaker::bring(tab->session(), Screen::takeaways);
    hub.model().noteScreenChanged();
    EXPECT_TRUE(column()->showsHold());
}

TEST_F(HoldInTheWindow, NoticesAndImportsStackUpFromTheFootAndLeaveThePlacesHeadClear) {
    const auto bannerOf = [this] { return column()->findChild<NoticeBanner*>(); };
    ImportStripState importing;
    importing.status = QStringLiteral("Importing 1 of 3");
    importing.running = true;
    importing.hasItems = true;
    for (const bool held : {false, true}) {
        view->strips().setSecretHolds(held ? QHash<QUuid, QStringList>{{tab->document(), {"AWS key"}}}
                                           : QHash<QUuid, QStringList>{});
        view->strips().setNotice(QStringLiteral("Couldn't read report.pdf"), false);
        view->strips().setImports(importing);
        QApplication::processEvents();
        std::vector<QRect> strips{bannerOf()->geometry(), column()->findChild<ImportStrip*>()->geometry()};
        if (held) strips.push_back(column()->holdLine()->geometry());
        int lowest = 0;
        for (size_t i = 0; i < strips.size(); ++i) {
            // Nothing over the top of the place, where its title and the page's head stand.
            EXPECT_GT(strips[i].top(), column()->height() / 2) << i << " held " << held;
            lowest = std::max(lowest, strips[i].bottom() + 1);
            for (size_t j = i + 1; j < strips.size(); ++j)
                EXPECT_FALSE(strips[i].intersects(strips[j])) << i << " and " << j;
        }
        // At the column's foot, and the place, with its foot bar, ends above the highest, so
        // its controls stay in reach.
        EXPECT_EQ(lowest, column()->height() - 4) << "held " << held;
        int highest = column()->height();
        for (const QRect& strip : strips) highest = std::min(highest, strip.top());
        EXPECT_LE(column()->placeView()->geometry().bottom(), highest) << "held " << held;
    }
}

} // namespace
} // namespace lumera
