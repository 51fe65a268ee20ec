/*
 * Drives SystemVoice with real synthesis but without a sound device, then checks voice choice and
 * language guessing as plain function calls. In the speaking tests, voiceHeardBy ties the
 * callbacks to a Heard record, speak starts the texts, and runUntil or runFor processes Qt events
 * while reports are awaited. The record is held by reference, so it has to be declared before the
 * voice and outlive it.
 */
#include "Platform/LanguageGuess.h"
#include "Speech/SystemVoice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// Collects what the callbacks report, in order of arrival. Tests read it between rounds of event
// processing.
struct Heard {
    std::vector<std::pair<int, QString>> words; // text index and the word cut from it
    int finishes = 0;
};

// A system voice whose sound goes nowhere, so the real synthesis runs at full speed, or at
// the pace of real sound when `paced`.
std::unique_ptr<SystemVoice> voiceHeardBy(Heard& heard, const std::vector<QString>& texts,
                                          bool paced = false) {
    auto voice = std::make_unique<SystemVoice>(SystemVoice::ChosenVoice(),
                                               paced ? SoundOut::paced() : SoundOut::instant());
    // The texts are copied into the callback, so the caller's list need not stay alive; only the
    // record must.
    voice->onWord = [&heard, texts](int index, TextRange range) {
        // An index outside the list yields an empty word instead of reading past the vector, so a
        // wrong report shows up as a failed comparison and not as a crash.
        const QString text = index >= 0 && index < int(texts.size()) ? texts[std::size_t(index)] : QString();
        heard.words.emplace_back(index, text.mid(range.location, range.length));
    };
    voice->onFinish = [&heard] { ++heard.finishes; };
    return voice;
}

// The time is a ceiling, not a fixed wait: the loop ends as soon as the condition holds. The
// condition is asked once more at the end, so one met in the last round still counts.
bool runUntil(const std::function<bool()>& done, int milliseconds = 8000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Waits out the full time whatever arrives, which is what a test needs to show that nothing more
// is reported.
void runFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The identifier doubles as the name, and quality and flags are the same for all, so these voices
// differ only in identifier and language.
InstalledVoice voice(const char* id, const char* language) {
    return {QString::fromLatin1(id), QString::fromLatin1(id), QString::fromLatin1(language),
            InstalledVoice::Quality::standard, false, false};
}

} // namespace

TEST(SystemVoiceTests, nothingToSayFinishesBeforeSpeakReturns) {
    for (const std::vector<QString>& texts :
         {std::vector<QString>{}, std::vector<QString>{QString(), QStringLiteral(" \t "), QStringLiteral("\u00a0")}}) {
        Heard heard;
        auto voice = voiceHeardBy(heard, texts);
        voice->speak(texts);
        // No events have been processed yet, so the finish has to be reported from within speak
        // itself.
        EXPECT_EQ(heard.finishes, 1) << texts.size();
        // A second finish left waiting in the event loop would come out here.
        runFor(200);
        EXPECT_EQ(heard.finishes, 1) << "one finish only";
        EXPECT_TRUE(heard.words.empty());
    }
}

TEST(SystemVoiceTests, wordsOfEachTextComeInOrderAndBlankTextsAreNeverReported) {
    const std::vector<QString> texts{QStringLiteral("One small step."), QStringLiteral("   "),
                                     QStringLiteral("Then two more words.")};
    Heard heard;
    auto voice = voiceHeardBy(heard, texts);
    voice->speak(texts);
    EXPECT_EQ(heard.finishes, 0) << "speaking has begun";
    ASSERT_TRUE(runUntil([&] { return heard.finishes == 1; }));
    // Index 1 is the blank text and is missing, yet the last text keeps index 2: indexes count
    // positions in the list as passed, not the texts actually spoken.
    std::vector<std::pair<int, QString>> expected{
        {0, "One"}, {0, "small"}, {0, "step"}, {2, "Then"}, {2, "two"}, {2, "more"}, {2, "words"}};
    ASSERT_EQ(heard.words.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(heard.words[i].first, expected[i].first) << i;
        // Comparing the start only lets a range take in punctuation, so "step." passes for "step".
        EXPECT_TRUE(heard.words[i].second.startsWith(expected[i].second)) << heard.words[i].second.toStdString();
    }
}

TEST(SystemVoiceTests, aLineBreakAloneIsSpokenNotSkipped) {
    const std::vector<QString> texts{QStringLiteral("\n")};
    Heard heard;
    auto voice = voiceHeardBy(heard, texts);
    voice->speak(texts);
    // The blank texts of the first test have finished by this point; a line break has not, and its
    // finish needs events to be processed.
    EXPECT_EQ(heard.finishes, 0) << "handed to the voice, so its end comes later";
    EXPECT_TRUE(runUntil([&] { return heard.finishes == 1; }));
}

TEST(SystemVoiceTests, stopSilencesAtOnceAndDropsLaterReports) {
    const std::vector<QString> texts{
        QStringLiteral("This sentence has quite a number of words so it takes a while to say."),
        QStringLiteral("And here is another one that should never be heard at all.")};
    Heard heard;
    // At the pace of real sound, most of the text is still unsaid when its first word is reported.
    // At full speed it could all be over before stop is called.
    auto voice = voiceHeardBy(heard, texts, true);
    voice->speak(texts);
    ASSERT_TRUE(runUntil([&] { return !heard.words.empty(); }));
    voice->stop();
    const std::size_t heardBeforeStop = heard.words.size();
    runFor(1500);
    EXPECT_EQ(heard.words.size(), heardBeforeStop);
    // A stopped voice reports no finish, so code waiting for one must not count on it after stop.
    EXPECT_EQ(heard.finishes, 0);
}

TEST(SystemVoiceTests, speakingAgainReplacesWhatWasQueued) {
    const std::vector<QString> first{QStringLiteral("Words of the first list go unheard.")};
    const std::vector<QString> second{QStringLiteral("Only these.")};
    Heard heard;
    // Words are cut from the second list, whichever list is being spoken. A stray "Words" from the
    // first, range 0 to 5, would be cut as "Only " with its space and fail the last check.
    auto voice = voiceHeardBy(heard, second, true);
    voice->speak(first);
    voice->speak(second);
    ASSERT_TRUE(runUntil([&] { return heard.finishes == 1; }));
    runFor(300);
    EXPECT_EQ(heard.finishes, 1);
    ASSERT_FALSE(heard.words.empty());
    EXPECT_EQ(heard.words.front().second, QStringLiteral("Only"));
}

TEST(SystemVoiceTests, theChosenVoiceSpeaksItsOwnLanguageOnly) {
    const std::vector<InstalledVoice> voices{voice("en-chosen", "en-GB"), voice("de", "de"),
                                             voice("de-at", "de-AT"), voice("en-us", "en-US")};
    const std::vector<QString> german{QStringLiteral("Das ist nicht der Weg, und es ist auch nicht die Zeit.")};
    const std::vector<QString> english{QStringLiteral("This is the way, and it is not the time to stop.")};
    struct Case {
        std::vector<QString> texts;
        QString chosen;
        std::vector<InstalledVoice> voices;
        std::optional<QString> expected;
    };
    // In order: the chosen voice is kept when its language fits the text; German text goes to "de"
    // instead, not "de-at"; with only English voices left there is no pick; and an unknown choice
    // falls to "en-us", matching the en-US passed as the last argument.
    const Case cases[] = {
        {english, "en-chosen", voices, QStringLiteral("en-chosen")},
        {german, "en-chosen", voices, QStringLiteral("de")},
        {german, "en-chosen", {voices[0], voices[3]}, std::nullopt},
        {english, "no-such-voice", voices, QStringLiteral("en-us")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemVoice::voice(c.texts, c.chosen, c.voices, QStringLiteral("en-US")), c.expected)
            << c.chosen.toStdString();
}

TEST(SystemVoiceTests, withNoInstalledVoicesTheDefaultVoiceSpeaks) {
    // A clear English text and a locale are both given, so the empty list alone accounts for the
    // missing pick.
    EXPECT_EQ(SystemVoice::voice({QStringLiteral("Hello there, this is the text.")}, QString(), {},
                                 QStringLiteral("en-US")),
              std::nullopt);
}

TEST(SystemVoiceTests, theDominantLanguageOfATextOrNoneWhenUnsure) {
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"The cat is on the mat and it is not moving.", QStringLiteral("en")},
        {"Der Hund ist nicht auf dem Sofa, und das ist gut.", QStringLiteral("de")},
        {"Le chat est sur la table et il ne bouge pas.", QStringLiteral("fr")},
        {"Это просто текст на русском языке.", QStringLiteral("ru")},
        {"Це простий текст українською мовою, і він досить довгий.", QStringLiteral("uk")},
        {"Το κείμενο είναι ελληνικό.", QStringLiteral("el")},
        {"これは日本語の文です。", QStringLiteral("ja")},
        // Withdrawn codes come out as the ones voices are listed under.
        {"זהו משפט בעברית, והוא ארוך מספיק כדי לזהות אותו.", QStringLiteral("he")},
        {"Norsk tekst er ikke alltid lett å skille fra dansk, men denne setningen er på bokmål.",
         QStringLiteral("nb")},
        // The language of most of the text wins over a quoted title and an emoji.
        {"Der Hund liest das Buch mit dem Titel The Old Man and the Sea, und er findet es nicht "
         "gut, weil es zu lang ist. \U0001F600",
         QStringLiteral("de")},
        {"1234 5678 !!", std::nullopt},
        {"Xyzzy plugh.", std::nullopt},
        {"Ja.", std::nullopt},
        {"", std::nullopt},
    };
    // The table holds UTF-8 bytes, so they must be decoded as such; the fromLatin1 used for the
    // voices above would turn each Cyrillic or Greek letter into two unrelated characters.
    for (const auto& [text, language] : cases)
        EXPECT_EQ(LanguageGuess::dominant(QString::fromUtf8(text)), language) << text;
}
