/*
 * Checks the mapping from a queue state to the controls it yields, then a real strip that gets its
 * states through ColumnStrips and sends a stop request back through it. Both tests build their
 * input with the one state helper.
 */
#include "hub/ImportStrip.h"
#include "style/FloatingStrip.h"

#include <QScrollArea>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using Toggle = ImportStripControls::ListToggle;

// Every state built here has items; the failures get the ids 0 up to failures - 1 and an empty
// last field.
ImportStripState state(bool running, bool stopping, int pendingOrStopped, int failures,
                       bool showsList = false) {
    ImportStripState s;
    s.running = running;
    s.stopping = stopping;
    s.pendingOrStopped = pendingOrStopped;
    s.showsList = showsList;
    s.hasItems = true;
    for (int i = 0; i < failures; ++i)
        s.failures.push_back({i, QStringLiteral("file-%1.md").arg(i), QString()});
    return s;
}

TEST(ImportStrip, ControlsFollowTheStateOfTheQueue) {
    const struct {
        ImportStripState state;
        ImportStripControls expected;
    } cases[] = {
        {state(true, false, 3, 0), {true, Toggle::none, QStringLiteral("Stop"), true, false, false}},
        {state(true, true, 3, 1), {true, Toggle::failed, QStringLiteral("Stopping"), false, false, false}},
        {state(false, false, 2, 1, true), {false, Toggle::hide, std::nullopt, false, true, true}},
        {state(false, false, 0, 0), {false, Toggle::none, std::nullopt, false, false, true}},
        // No failures: no toggle even while the list state is open.
        {state(false, false, 0, 0, true), {false, Toggle::none, std::nullopt, false, false, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportStripControls::of(c.state), c.expected);
}

TEST(ImportStrip, StopIsAskedOnceAndFailuresListWithoutScrollBars) {
    ColumnStrips strips;
    ImportStrip strip(strips);
    strip.resize(560, 60);
    int stops = 0;
    QObject::connect(&strips, &ColumnStrips::stopImports, [&stops] { ++stops; });
    ImportStripState running = state(true, false, 4, 0);
    running.status = QStringLiteral("Importing 4 of 10 · 1 already here");
    strips.setImports(running);
    // Found by position among the strip's buttons, so a button created ahead of it shifts the
    // index; the title check below catches that. The pointer is used again after the next
    // setImports, so the strip must update this button in place.
    auto* stop = strip.findChildren<ReaderButton*>().at(1);
    ASSERT_EQ(stop->title(), "Stop");
    emit stop->clicked();
    EXPECT_EQ(stops, 1);
    running.stopping = true;
    strips.setImports(running);
    EXPECT_EQ(stop->title(), "Stopping");
    EXPECT_FALSE(stop->isEnabled());

    strips.setImports(state(false, false, 0, 30, true));
    auto* list = strip.findChild<QScrollArea*>();
    ASSERT_TRUE(list);
    // The strip itself is never shown, so isVisible would be false here whatever the state;
    // isHidden tells whether the list was hidden explicitly.
    EXPECT_FALSE(list->isHidden());
    EXPECT_LE(list->height(), ImportStrip::listHeight);
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The search counts hidden buttons too, so the bar's four are found whichever of them this
    // state shows.
    EXPECT_EQ(strip.findChildren<ReaderButton*>(QString(), Qt::FindChildrenRecursively).size(),
              4 + 30); // the bar's four and one "Paste text" a failure
}

} // namespace
} // namespace lumera
