/*
 * Drives an Announcer with a fake screen reader and a hand-set clock, both backed by one Desk, so
 * that timing is exact and nothing waits. The Desk is held by reference and has to outlive the
 * announcer, which is why the tests declare it first.
 */
#include "style/Announcer.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

struct Desk {
    bool running = true;
    std::vector<QString> said;
    double now = 0;
};

class FakeReader : public Announcer::ScreenReader {
public:
    explicit FakeReader(Desk& desk) : desk_(desk) {}
    bool running() const override { return desk_.running; }
    void say(const QString& text, bool) override { desk_.said.push_back(text); }

private:
    Desk& desk_;
};

Announcer announcerOn(Desk& desk) {
    return Announcer(std::make_unique<FakeReader>(desk), [&desk] { return desk.now; });
}

} // namespace

TEST(AnnouncerTests, TheSameTextIsNotRepeatedWithinASecondAndAHalf) {
    Desk desk;
    Announcer announcer = announcerOn(desk);
    // The text at 1 s is dropped and does not restart the wait, or the one at 2 s would be dropped
    // too. That one is also trimmed to "Paused" before it is said.
    for (const double at : {0.0, 1.0, 2.0, 3.0, 4.0}) {
        desk.now = at;
        announcer.announce(at == 2.0 ? QStringLiteral("  Paused\n") : QStringLiteral("Paused"));
    }
    EXPECT_EQ(desk.said, (std::vector<QString>{"Paused", "Paused", "Paused"})) << "at 0, 2 and 4 s";

    desk.now = 4.5;
    announcer.announce(QStringLiteral("Playing"));
    desk.now = 4.6;
    // Only 0.6 s after the last "Paused", yet it is said: just the latest text counts as a repeat.
    announcer.announce(QStringLiteral("Paused"));
    EXPECT_EQ(desk.said.size(), 5u) << "another text in between lets it through";
}

TEST(AnnouncerTests, BlankTextsAndNoScreenReaderSayNothingAndRecordNothing) {
    Desk desk;
    Announcer announcer = announcerOn(desk);
    announcer.announce(QStringLiteral(" \n\t "));
    EXPECT_TRUE(desk.said.empty());

    desk.running = false;
    announcer.announce(QStringLiteral("Paused"));
    EXPECT_TRUE(desk.said.empty());
    desk.running = true;
    // The clock still stands at 0, so a record of the unsaid text would have silenced this one.
    announcer.announce(QStringLiteral("Paused"));
    EXPECT_EQ(desk.said, (std::vector<QString>{"Paused"})) << "what was not said was not recorded";
}
