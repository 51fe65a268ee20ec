#include "HubWindowTest.h"
#include "detail/SourcePane.h"
#include "hub/HubSourcePaneHost.h"
#include "hub/ReadingTab.h"

#include <QTest>

namespace lumera {
namespace {

Document writtenPage() {
    const QString said = QStringLiteral("Tides turn twice a day.");
    Document page;
    page.id = QUuid::createUuid();
    page.title = QStringLiteral("How tides work");
    page.source.kind = Source::Kind::research;
    page.blocks = {Block{"p1", Block::Kind::paragraph(), {Run{said}}, {}, {}, {}}};
    page.claims = std::vector<Claim>{
        Claim{"c1",
              Claim::Anchor::text("p1", 0, said.size()),
              false,
              {SourceRef::inFile("tide.rs", 2, 2, "let",
                                 SourceRef::Check::passed(SourceRef::QuoteKind::code))}}};
    return page;
}

class HubSourcePaneTest : public test::HubWindowTest {
protected:
    // The written page open in a tab on screen.
    std::shared_ptr<ReadingTab> openWrittenPage() {
        auto tab = std::make_shared<ReadingTab>(
            LibraryEntry{writtenPage(), 0, std::nullopt, std::nullopt}, 300);
        hub.model().appendTab(tab);
        hub.model().go(HubPlace::tab(tab->document()));
        QApplication::processEvents();
        return tab;
    }
};

// A claim shown by the reading tab on screen opens the pane over the window's right-hand
// side, under the bar; closing it, or leaving for a place without the tab, takes it away.
TEST_F(HubSourcePaneTest, TheShownClaimOpensThePaneBesideThePage) {
    const auto tab = openWrittenPage();
    auto* pane = view->findChild<SourcePane*>();
    ASSERT_TRUE(pane);
    EXPECT_FALSE(pane->isVisible());

    tab->session().sourcePane().stepClaim(1);
    QApplication::processEvents();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->shownLayout(), SourcePane::Layout::claim);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return pane->geometry().right() + 1 <= view->width() - HubSourcePaneHost::trailing; },
        2000));
    EXPECT_EQ(pane->y(), HubSourcePaneHost::above);
    EXPECT_EQ(pane->height(), view->height() - HubSourcePaneHost::above - HubSourcePaneHost::below);
    EXPECT_EQ(pane->width(), int(std::round(tab->session().sourcePane().sourceWidth())));

    tab->session().sourcePane().closeSourcePane();
    QApplication::processEvents();
    EXPECT_FALSE(pane->isVisible());
    tab->session().sourcePane().stepClaim(1);
    hub.model().go(HubPlace::highlights());
    QApplication::processEvents();
    for (auto* left : view->findChildren<SourcePane*>())
        EXPECT_FALSE(left->isVisible());
}

// The window's width changing while the pane slides in changes where it comes to rest: it
// ends there, at the width it now has, not where it set out for.
TEST_F(HubSourcePaneTest, ThePaneComesToRestWhereTheWindowNowPutsIt) {
    const auto tab = openWrittenPage();
    auto* pane = view->findChild<SourcePane*>();
    ASSERT_TRUE(pane);
    SourcePaneModel& model = tab->session().sourcePane();
    const int before = int(std::round(model.sourceWidth()));

    model.stepClaim(1);
    QApplication::processEvents();
    view->resize(view->width() - 320, view->height());
    QApplication::processEvents();
    const int after = int(std::round(model.sourceWidth()));
    ASSERT_NE(after, before) << "the narrower window should narrow the pane";
    const auto rests = [&] {
        return pane->geometry().right() + 1 == view->width() - HubSourcePaneHost::trailing &&
               pane->width() == after;
    };
    EXPECT_TRUE(QTest::qWaitFor(rests, 2000));
    QTest::qWait(300); // past the slide's last step
    EXPECT_TRUE(rests()) << pane->width() << " wide, its right edge at " << pane->geometry().right();
}

} // namespace
} // namespace lumera
