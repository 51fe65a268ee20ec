#include "HubWindowTest.h"
#include "hub/HubTabStrip.h"
#include "hub/HubView.h"
#include "hub/HubWindow.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using TabStripWindow = test::HubWindowTest;

// Eight tabs overflow a narrow strip: wherever it is scrolled, by keeping the current tab in
// view or by the wheel, it stands on a tab's edge and each tab is drawn whole or not at all.
TEST_F(TabStripWindow, AScrolledTabStripShowsOnlyWholeTabs) {
    auto* strip = view->findChild<HubTabStrip*>();
    for (const char* title : {"River notes", "Salt marshes of the northern coast", "On the keeping of lighthouses",
                              "Tides", "A history of the harbour wall and its builders", "Fog",
                              "Charts of the estuary", "The lamp room"})
        hub.model().appendTab(app.tabs.make(title));
    window->resize(960, 900);
    const auto cutTabs = [strip] {
        QStringList cut;
        const int from = strip->horizontalScrollBar()->value(), to = from + strip->viewport()->width();
        for (HubTab* tab : strip->tabs()) {
            const bool inside = tab->x() >= from && tab->x() + tab->width() <= to;
            if (inside == tab->cut())
                cut << QStringLiteral("%1 at %2+%3 in %4+%5").arg(tab->tab().title()).arg(tab->x()).arg(tab->width())
                           .arg(from).arg(to - from);
        }
        return cut;
    };
    const auto whole = [strip](size_t i) {
        HubTab* tab = strip->tabs()[i];
        const int from = strip->horizontalScrollBar()->value();
        return !tab->cut() && tab->x() >= from && tab->x() + tab->width() <= from + strip->viewport()->width();
    };
    const auto onAnEdge = [strip] {
        const int from = strip->horizontalScrollBar()->value();
        return std::any_of(strip->tabs().begin(), strip->tabs().end(), [from](HubTab* tab) { return tab->x() == from; });
    };
    for (size_t current : {size_t(7), size_t(0), size_t(4)}) {
        hub.model().go(HubPlace::tab(strip->tabs()[current]->tab().document()));
        // The panes fold and unfold as the place changes: the strip settles once they have.
        const bool settled = QTest::qWaitFor(
            [&] {
                return strip->widget()->width() > strip->width() && whole(current) && cutTabs().isEmpty() && onAnEdge();
            },
            5000);
        EXPECT_TRUE(settled) << "current " << current << " whole, and no tab cut: "
                             << cutTabs().join(", ").toStdString();
        EXPECT_LE(strip->viewport()->width(), strip->width());
    }
    // The wheel moves the strip a tab a notch, back to the first.
    const auto firstShown = [&] {
        size_t first = 0;
        while (first < strip->tabs().size() && !whole(first)) ++first;
        return first;
    };
    for (size_t was = firstShown(); was > 0; was = firstShown()) {
        QWheelEvent wheel(QPointF(10, 10), strip->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip->viewport(), &wheel);
        const bool moved =
            QTest::qWaitFor([&] { return firstShown() == was - 1 && cutTabs().isEmpty() && onAnEdge(); }, 5000);
        ASSERT_TRUE(moved) << "a notch from tab " << was << ": " << cutTabs().join(", ").toStdString();
    }
    EXPECT_EQ(strip->horizontalScrollBar()->value(), 0);
}

// While the current tab shows its time left, that room comes out of the titles; once the
// reader is back on the plain page it goes back to them. A title cut short fills the strip
// exactly: the tabs neither run past it (to scroll) nor leave room unused.
TEST_F(TabStripWindow, ACutTitleTakesAllTheRoomTheStripHasAsTheTimeLeftComesAndGoes) {
    auto* strip = view->findChild<HubTabStrip*>();
    LibraryEntry entry = app.tabs.entryFor(ReaderSession::Screen::finished);
    entry.document.title = QStringLiteral("A history of the harbour wall, its builders, keepers and lamps, over three "
                                          "centuries of weather, wreck and repair along the northern coast");
    auto essay = app.tabs.make(entry);
    window->resize(1000, 900);
    hub.model().appendTab(app.tabs.make(QStringLiteral("River notes")));
    hub.model().appendTab(essay);
    hub.model().go(HubPlace::tab(essay->document()));
    HubTab* tab = strip->tabs()[1];
    const auto fills = [&] {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int row = strip->widget()->width();
        return tab->width() == tab->sizeHint().width() && row <= strip->width() && row >= strip->width() - 2;
    };
    const auto said = [&] {
        return QStringLiteral("title %1 of %2, tabs %3 in a strip %4")
            .arg(tab->titleShown())
            .arg(tab->titleWhole())
            .arg(strip->widget()->width())
            .arg(strip->width())
            .toStdString();
    };
    for (const auto screen : {ReaderSession::Screen::finished, ReaderSession::Screen::page}) {
        if (screen == ReaderSession::Screen::finished)
            test::TabMaker::bring(essay->session(), screen);
        else
            essay->session().startOver();
        ASSERT_EQ(essay->session().screen(), screen);
        hub.model().noteScreenChanged();
        EXPECT_TRUE(QTest::qWaitFor(fills, 3000)) << "on " << int(screen) << ": " << said();
        EXPECT_LT(tab->titleShown(), tab->titleWhole()) << "a title longer than the strip";
    }
}

} // namespace
} // namespace lumera
