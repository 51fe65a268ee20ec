/*
 * Follows a request from outside the program: its arguments are split into files and lumera
 * addresses, each address is matched to a host, and AppDelegate turns the result into calls on a
 * recording host. Selection and welcome addresses pass through a consent callback first, which the
 * fixture answers. The launch, quit and handover tests use the same recording, so the order of the
 * steps is checked as the order of the calls.
 */
#include "platform/OpenedURLs.h"
#include "Platform/FileName.h"
#include "shell/AppDelegate.h"

#include "app/shell/RecordingDesktopHost.h"
#include "app/shell/ScratchSettings.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace lumera;
using OpenedURLs::Host;

TEST(OpenedURLs, HostsAreComparedExactlyAndNothingElseIsRead) {
    struct Case {
        const char* url;
        std::optional<Host> host;
    };
    const Case cases[] = {
        {"lumera://selection", Host::selection},
        {"lumera://resume", Host::resume},
        {"lumera://library/any/path?q=1#x", Host::library},
        {"lumera://settings?tab=agents", Host::settings},
        {"lumera://welcome", Host::welcome},
        {"lumera://nosuchhost", std::nullopt},
        {"lumera:", std::nullopt},
        {"lumera://", std::nullopt},
        {"lumera:resume", std::nullopt},
        {"LUMERA://resume", std::nullopt},
        {"lumera://Resume", std::nullopt},
        {"https://resume", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenedURLs::host(QString::fromLatin1(c.url)), c.host) << c.url;
}

TEST(OpenedURLs, ArgumentsSplitIntoFilesAndLumeraURLsInOrder) {
    // A bare name is joined to the working folder, so "notes.md" becomes
    // "/home/reader/work/notes.md". Flags and web addresses go in neither list. An unknown lumera
    // host is still kept, because the split looks at the scheme alone.
    const auto split = OpenedURLs::fromArguments(
        {"notes.md", "lumera://library", "--read-text", "/tmp/b c.txt", "file:///tmp/x.md", "https://e.com/a",
         "lumera://nosuchhost"},
        "/home/reader/work");
    EXPECT_EQ(split.files, (QList<QUrl>{QUrl::fromLocalFile("/home/reader/work/notes.md"),
                                        QUrl::fromLocalFile("/tmp/b c.txt"), QUrl("file:///tmp/x.md")}));
    EXPECT_EQ(split.lumera, (QStringList{"lumera://library", "lumera://nosuchhost"}));
    EXPECT_TRUE(OpenedURLs::fromArguments({"--flag", "https://e.com"}, "/").isEmpty());
}

// Names that are not UTF-8 keep their bytes, named relative to a folder that is not UTF-8
// either, and in addresses written out as text.
TEST(OpenedURLs, FileNamesKeepTheirBytes) {
    // The byte E9 by itself is not valid UTF-8. The literal is in two pieces because a hex escape
    // runs on through every hex digit after it and would take in the "ade" of "ader".
    const QString folder = FileName::decoded("/home/r\xe9" "ader");
    const auto split = OpenedURLs::fromArguments(
        {FileName::decoded("name-\xe9.md"), FileName::decoded("/tmp/b\xe9.txt"), "file:///tmp/c-%E9.md"}, folder);
    const QStringList expected{FileName::decoded("/home/r\xe9" "ader/name-\xe9.md"), FileName::decoded("/tmp/b\xe9.txt"),
                               FileName::decoded("/tmp/c-\xe9.md")};
    QStringList paths, written;
    for (const QUrl& url : split.files) {
        paths << FileName::path(url);
        // Writes the address out as text and reads it back, which would lose the byte if it had
        // been replaced on the way.
        written << FileName::path(QUrl(url.toString(QUrl::FullyEncoded)));
    }
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(written, expected);
}

namespace {

class AppDelegateTest : public ::testing::Test {
protected:
    AppDelegateTest() {
        // The support folder is worked out once, at its first use: a launch here must not
        // settle the reader's own for the cases after it, which use the scratch one.
        qputenv("LUMERA_SUPPORT_DIR", (test::sharedScratch() + QStringLiteral("/support")).toUtf8());
        // Takes the place of asking the reader: it notes which host was asked about and answers
        // with the flag the test has set.
        delegate.setConsent([this](Host host, const std::optional<FrontApp>&) {
            asked << host;
            return consents;
        });
    }

    // Members are made in this order and destroyed in reverse, so the scratch settings are there
    // before the delegate and outlast it. The delegate is given the desktop, which must therefore
    // come before it.
    test::NativeScratchSettings settings;
    test::RecordingDesktopHost desktop;
    AppDelegate delegate{desktop};
    QList<Host> asked;
    bool consents = false;
};

} // namespace

TEST_F(AppDelegateTest, FilesGoFirstAsOneListThenEachURL) {
    desktop.tabOpen = false;
    // The files stand between the addresses on purpose: both must arrive in one openFiles call
    // ahead of resume and library. The unknown host leads to no call.
    delegate.openURLs(OpenedURLs::fromArguments(
        {"lumera://nosuchhost", "/a.md", "lumera://resume", "/b.md", "lumera://library"}, "/"));
    EXPECT_EQ(desktop.calls, (QStringList{"openFiles", "resume", "showLibrary"}));
    EXPECT_EQ(desktop.openedFiles.size(), 1);
    EXPECT_EQ(desktop.openedFiles.first().size(), 2);
    EXPECT_EQ(desktop.notices, QStringList{"Nothing to resume"});
}

TEST_F(AppDelegateTest, OutsideURLsNeverReadTheSelectionOrRestartSetupUnasked) {
    delegate.openURLs(OpenedURLs::fromArguments({"lumera://selection", "lumera://welcome", "lumera://settings"}, "/"));
    // Settings is opened without a question. The two that were asked about and refused leave no
    // call behind.
    EXPECT_EQ(asked, (QList<Host>{Host::selection, Host::welcome}));
    EXPECT_EQ(desktop.calls, QStringList{"showSettings"});

    consents = true;
    delegate.openURLs(OpenedURLs::fromArguments({"lumera://welcome"}, "/"));
    EXPECT_EQ(desktop.calls.last(), "showSetup");
}

TEST_F(AppDelegateTest, FirstLaunchShowsSetupOnceEvenIfNeverFinished) {
    delegate.didFinishLaunching();
    EXPECT_EQ(desktop.calls, (QStringList{"checkClaudeCode", "start", "showSetup"}));
    EXPECT_TRUE(QSettings().value("setupShown").toBool());
    // The scratch settings are kept and only the calls are cleared, so the next launch finds
    // setupShown written by the first.
    desktop.calls.clear();
    delegate.didFinishLaunching();
    EXPECT_EQ(desktop.calls, (QStringList{"checkClaudeCode", "start", "showHub"}));
}

TEST_F(AppDelegateTest, ALaunchResumesASetupBegunAndNotFinished) {
    const struct {
        QVariant shown;
        QVariant reached;
        QVariant done;
        const char* shows;
    } cases[] = {
        {{}, {}, {}, "showSetup"},                   // the very first launch
        {true, {}, {}, "showHub"},                   // a file from before the steps were kept
        {true, 0, false, "showHub"},                 // seen and left at the welcome
        {true, 2, false, "showSetup"},               // quit on the page step
        {true, 4, true, "showHub"},                  // finished
        {true, QStringLiteral("junk"), {}, "showHub"},
    };
    for (const auto& c : cases) {
        QSettings settings;
        // Each case must start without the keys of the one before, the setupShown written by the
        // launch included.
        settings.clear();
        for (const auto& [key, value] : {std::pair{"setupShown", c.shown}, std::pair{"setupReached", c.reached},
                                         std::pair{"setupDone", c.done}})
            if (value.isValid()) settings.setValue(key, value);
        desktop.calls.clear();
        delegate.didFinishLaunching();
        // The third call is the window shown, after checkClaudeCode and start. If there were fewer
        // calls, value would give an empty string and the check would fail without reading past
        // the end.
        EXPECT_EQ(desktop.calls.value(2), c.shows) << c.reached.toString().toStdString();
        EXPECT_TRUE(settings.value("setupShown").toBool());
    }
}

TEST_F(AppDelegateTest, QuitRunsItsStepsInOrderOnce) {
    delegate.willTerminate();
    delegate.willTerminate();
    // The whole list is compared, so a step repeated by the second call would show up as an extra
    // entry.
    EXPECT_EQ(desktop.calls, (QStringList{"saveTabs", "stopPrograms", "stopAgentSocket", "releaseImports"}));
}

TEST_F(AppDelegateTest, HandedOverTextIsReadLikeASelectionOrRefused) {
    // The outer optional is empty until the answer is called; the inner one is empty when the text
    // was accepted. This keeps "no answer yet" apart from "no refusal".
    std::optional<std::optional<QString>> answered;
    auto answer = [&](const std::optional<QString>& refusal) { answered = refusal; };

    // Text of nothing but white space is refused before it reaches the desktop, so no text is
    // recorded.
    delegate.handOver({{"--read-text"}, "/", QString("   \n")}, answer);
    ASSERT_TRUE(answered);
    EXPECT_EQ(*answered, QString("No readable text"));
    EXPECT_TRUE(desktop.texts.isEmpty());

    desktop.textRefusal = QString("Notes is on your exclude list");
    // Here the desktop does get the text and its own refusal is passed back. The answer differs
    // from the one before, so an answer left over from the first call would not pass.
    delegate.handOver({{"--read-text"}, "/", QString("Kept words")}, answer);
    EXPECT_EQ(*answered, QString("Notes is on your exclude list"));
    ASSERT_EQ(desktop.texts.size(), 1);
    EXPECT_EQ(desktop.texts.first().text, QString("Kept words"));

    desktop.textRefusal.reset();
    delegate.handOver({{"--read-text"}, "/", QString("More words")}, answer);
    EXPECT_EQ(*answered, std::nullopt);
}

TEST_F(AppDelegateTest, ALaunchWithNothingToOpenBringsTheWindowBack) {
    std::optional<std::optional<QString>> answered;
    // With no arguments and no text there is nothing to refuse, so the answer comes back empty and
    // the hub is shown.
    delegate.handOver({{}, "/", std::nullopt}, [&](const std::optional<QString>& refusal) { answered = refusal; });
    ASSERT_TRUE(answered);
    EXPECT_EQ(*answered, std::nullopt);
    EXPECT_EQ(desktop.calls, QStringList{"showHub"});
}
