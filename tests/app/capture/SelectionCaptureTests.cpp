/*
 * Drives a selection capture from the grab to the stored document, with the outside world replaced
 * by functions of the test fixture. The grab hands out whatever the test put in `selection`, and
 * the resulting documents collect in `stored`. Captures run as coroutines, so a test starts one,
 * runs the event loop until it has ended and only then looks at the results. The cases cover the
 * choice between HTML and text and the refusal of programs on the exclude list.
 */
#include "capture/SelectionCapture.h"

#include "app/shell/ScratchSettings.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QSettings>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// Runs the event loop until `done` or five seconds pass.
template <typename Done> bool settleCapture(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The capture on its own: what it would store is kept here instead of in a library.
class SelectionCaptureTest : public ::testing::Test {
protected:
    // The functions built here keep a pointer to the fixture, and a grab that is under way uses
    // the closure held by the capture. The returned object must therefore live until its capture
    // has ended.
    std::unique_ptr<SelectionCapture> make(CaptureDisplay* card) {
        SelectionCapture::Parts parts{systemClock(), notices, card};
        parts.readTrust = [] { return true; };
        parts.grab = [this]() -> QCoro::Task<std::optional<Captured>> {
            // The short sleep suspends the grab, so `readSelection` returns while the capture is
            // still running and a test can observe `isCapturing` as true.
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            std::optional<Captured> given = selection;
            co_return given;
        };
        // The document is taken by value, so it lives in the coroutine and can be moved into the
        // list.
        parts.storeAndOpen = [this](Document document) -> QCoro::Task<> {
            stored.push_back(std::move(document));
            co_return;
        };
        return std::make_unique<SelectionCapture>(std::move(parts));
    }

    test::NativeScratchSettings settings;
    NoticeModel notices;
    std::optional<Captured> selection;
    std::vector<Document> stored;
};

TEST_F(SelectionCaptureTest, WhatIsReadReachesTheStoreWithItsProgramAndTheRicherForm) {
    auto capture = make(nullptr);
    struct Case {
        const char* name;
        std::optional<QString> html;
        std::optional<QString> text;
        QString read;
    };
    const Case cases[] = {
        {"HTML before text", "<p>Marked <b>up</b> words.</p>", "Plain words.", "Marked up words."},
        {"empty HTML falls back to text", "", "Plain words.", "Plain words."},
        {"text alone", std::nullopt, "Plain words.", "Plain words."},
    };
    for (const Case& each : cases) {
        stored.clear();
        bool done = false;
        // This lambda captures nothing and gets everything as parameters: the closure is gone
        // after the statement, while the coroutine may still be suspended. The two references stay
        // valid because the test waits for `done` before its locals go.
        [](SelectionCapture& capture, Captured captured, bool& done) -> QCoro::Task<> {
            co_await capture.readCaptured(std::move(captured), Source::Kind::selection);
            done = true;
        }(*capture, Captured{each.html, each.text, QStringLiteral("Notes"), std::nullopt}, done);
        ASSERT_TRUE(settleCapture([&] { return done; })) << each.name;
        // Exactly one document per case; the list is emptied at the start of each round so that
        // earlier cases don't count.
        ASSERT_EQ(stored.size(), 1u) << each.name;
        EXPECT_EQ(stored.front().searchText().trimmed(), each.read) << each.name;
        EXPECT_EQ(stored.front().source.kind, Source::Kind::selection) << each.name;
        EXPECT_EQ(stored.front().source.app, "Notes") << each.name;
    }
}

// Where no card shows, an excluded selection is still refused and the capture still ends.
TEST_F(SelectionCaptureTest, AnExcludedSelectionIsRefusedWithoutACard) {
    QSettings().setValue("excludedApps", QStringList{"Mail"});
    auto capture = make(nullptr);
    ASSERT_TRUE(capture->accessibilityTrusted());
    // The program is called "mail" here and "Mail" on the list, so the comparison has to ignore
    // case.
    selection = Captured{std::nullopt, "Words from a mail.", "mail", std::nullopt};
    capture->readSelection();
    EXPECT_TRUE(capture->isCapturing());
    ASSERT_TRUE(settleCapture([&] { return !capture->isCapturing(); }));
    EXPECT_TRUE(stored.empty());
    // The hand-over path answers at once with the reason, and it spells the program as the list
    // does, "Mail".
    EXPECT_EQ(capture->readHandedOver(*selection), "Mail is on your exclude list");
    EXPECT_TRUE(stored.empty());

    // The same capture object is used again, which shows that a refusal leaves it ready for the
    // next selection.
    selection->app = "Notes";
    capture->readSelection();
    ASSERT_TRUE(settleCapture([&] { return !capture->isCapturing(); }));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().source.app, "Notes");
}

} // namespace
