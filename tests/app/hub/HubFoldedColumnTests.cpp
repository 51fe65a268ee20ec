#include "HubWindowTest.h"
#include "aids/AidsRail.h"
#include "hub/ReadingTab.h"
#include "panes/KeyIdeasView.h"

#include <QTest>

namespace lumera {
namespace {

using HubFoldedColumnTest = test::HubWindowTest;

Document foldedColumnPage() {
    Document page;
    page.id = QUuid::createUuid();
    page.title = QStringLiteral("Tides");
    page.blocks = {Block{"p1", Block::Kind::paragraph(), {Run{QStringLiteral("Tides turn twice a day.")}}, {}, {}, {}}};
    return page;
}

// The column beside the page holds the key ideas with the aids as a row at their foot while
// it is wide, and the aids rail alone once the window narrows it; and back again.
TEST_F(HubFoldedColumnTest, TheFoldedColumnFollowsTheWindowsWidth) {
    auto tab = std::make_shared<ReadingTab>(LibraryEntry{foldedColumnPage(), 0, std::nullopt, std::nullopt}, 300);
    hub.model().appendTab(tab);
    hub.model().go(HubPlace::tab(tab->document()));
    QApplication::processEvents();
    const auto shown = [&](bool wide) {
        auto* ideas = view->findChild<KeyIdeasView*>();
        const auto rails = view->findChildren<AidsRail*>();
        const bool aloneRail = std::any_of(rails.begin(), rails.end(), [](AidsRail* rail) {
            return !rail->isRow() && rail->isVisible() && rail->parentWidget() &&
                   !qobject_cast<KeyIdeasView*>(rail->parentWidget());
        });
        return wide ? ideas != nullptr : ideas == nullptr && aloneRail;
    };
    if (!hub.model().wideFoldedColumn()) GTEST_SKIP() << "the folded column is narrow at 1440 here";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(true); }, 2000));
    window->resize(1100, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(false); }, 2000));
    window->resize(1440, 900);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(true); }, 2000));
}

} // namespace
} // namespace lumera
