/*
 * Checks that work handed over with a window runs a single time after the window has painted, and
 * not at all if the window is destroyed first.
 */
#include "style/FirstPaint.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace lumera {
namespace {

// Work for after the window's first drawing waits for it, out of its way, and runs once.
TEST(FirstPaint, WorkWaitsForTheWindowsFirstPaintAndRunsOnce) {
    QWidget window;
    window.resize(240, 120);
    int runs = 0;
    afterFirstPaint(&window, [&runs] { ++runs; });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "before the window shows";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&runs] { return runs > 0; }));
    window.repaint();
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The repaint and the second showing give the work chances to run again; draining the event
    // queue lets a repeat that was merely posted show up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(FirstPaint, AWindowGoneBeforeItDrawsLeavesTheWorkUndone) {
    auto window = std::make_unique<QWidget>();
    int runs = 0;
    afterFirstPaint(window.get(), [&runs] { ++runs; });
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace lumera
