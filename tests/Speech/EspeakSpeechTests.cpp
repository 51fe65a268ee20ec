#include "Speech/EspeakSpeech.h"
#include "Speech/EspeakVoices.h"
#include "Speech/VoicePick.h"

#include "support/MappedLibraries.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

QString voiceFor(const QString& language) {
    const auto best = VoicePick::best(EspeakVoices::installed(), language);
    return best ? best->id : QString();
}

// The text of each spoken word, cut from the spoken text by its UTF-16 range.
QStringList spokenWords(const QString& text, const SpokenText& spoken) {
    QStringList words;
    for (const SpokenText::Word& word : spoken.words)
        words.push_back(text.mid(word.range.location, word.range.length));
    return words;
}

} // namespace

// espeak-ng comes with the first text spoken, not with the program's start.
TEST(EspeakSpeechTests, speechLoadsWithTheFirstTextSpoken) {
    LUMERA_IN_FRESH_PROCESS([] {
        bool passed = true;
        for (const char* library : {"lumera-speech.so", "libespeak-ng.so"})
            passed &= test::expectMapped(library, false, "before anything is spoken");
        const auto spoken = EspeakSpeech::speak(QStringLiteral("Hello there"));
        passed &= spoken && !spoken->samples.empty() && spokenWords(QStringLiteral("Hello there"), *spoken) ==
                                                        QStringList({"Hello", "there"});
        for (const char* library : {"lumera-speech.so", "libespeak-ng.so"})
            passed &= test::expectMapped(library, true, "after a text is spoken");
        return passed;
    });
}

TEST(EspeakSpeechTests, wordPositionsAreUtf16OffsetsOfTheSpokenText) {
    const struct {
        QString language;
        QString text;
        QStringList words;
    } cases[] = {
        {"en",
         QStringLiteral("caf\u00E9 na\u00EFve world"),
         {QStringLiteral("caf\u00E9"), QStringLiteral("na\u00EFve"), "world"}},
        // A combining accent is a code point of its own.
        {"en", QStringLiteral("cafe\u0301 bar"), {QStringLiteral("cafe\u0301"), "bar"}},
        {"el",
         QStringLiteral(
             "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03BA\u03CC\u03C3\u03BC\u03B5"),
         {QStringLiteral("\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1"),
          QStringLiteral("\u03BA\u03CC\u03C3\u03BC\u03B5")}},
        {"ru",
         QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440"),
         {QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442"),
          QStringLiteral("\u043C\u0438\u0440")}},
    };
    for (const auto& c : cases) {
        const QString voice = voiceFor(c.language);
        ASSERT_FALSE(voice.isEmpty()) << c.language.toStdString();
        const auto spoken = EspeakSpeech::speak(c.text, voice);
        ASSERT_TRUE(spoken) << c.text.toStdString();
        EXPECT_EQ(spokenWords(c.text, *spoken), c.words) << c.text.toStdString();
    }
}

TEST(EspeakSpeechTests, charactersOutsideTheBasicPlaneCountTwoUnits) {
    // The emoji is two UTF-16 units but one code point to espeak-ng.
    const QString text = QStringLiteral("\U0001F600 hi there");
    const auto spoken = EspeakSpeech::speak(text, voiceFor("en"));
    ASSERT_TRUE(spoken);
    const QStringList words = spokenWords(text, *spoken);
    ASSERT_GE(words.size(), 2);
    EXPECT_EQ(words.mid(words.size() - 2), (QStringList{"hi", "there"}));
    for (const SpokenText::Word& word : spoken->words)
        EXPECT_LE(word.range.end(), text.size());

    // Mid-text, with letters outside ASCII after it: each word lands on its own characters,
    // the emoji once, and nothing on the space after it where its name's later words fall.
    const QString mixed = QStringLiteral("The river rose \U0001F600 again, and Zo\u00eb watched.");
    const auto heard = EspeakSpeech::speak(mixed, voiceFor("en"));
    ASSERT_TRUE(heard);
    EXPECT_EQ(spokenWords(mixed, *heard),
              (QStringList{"The", "river", "rose", QStringLiteral("\U0001F600"), "again", "and",
                           QStringLiteral("Zo\u00eb"), "watched"}));

    // Reading a symbol out leaves espeak-ng adding an empty word to later texts: not kept.
    const auto next = EspeakSpeech::speak("one two", voiceFor("en"));
    ASSERT_TRUE(next);
    EXPECT_EQ(spokenWords("one two", *next), (QStringList{"one", "two"}));
}

TEST(EspeakSpeechTests, samplesAndWordTimesGoTogether) {
    std::vector<SpokenText::Word> called;
    const auto spoken = EspeakSpeech::speak(
        "one two three four", {}, [&](const SpokenText::Word& word) { called.push_back(word); });
    ASSERT_TRUE(spoken);
    EXPECT_GT(spoken->sampleRate, 0);
    EXPECT_GT(spoken->seconds(), 0.5);
    ASSERT_EQ(spoken->words.size(), 4u);
    EXPECT_EQ(called, spoken->words);
    for (std::size_t i = 1; i < spoken->words.size(); ++i)
        EXPECT_GT(spoken->words[i].seconds, spoken->words[i - 1].seconds);
    EXPECT_LT(spoken->words.back().seconds, spoken->seconds());
}

TEST(EspeakSpeechTests, emptyTextAndUnknownVoices) {
    const auto silent = EspeakSpeech::speak(QString());
    ASSERT_TRUE(silent);
    EXPECT_TRUE(silent->words.empty());
    EXPECT_FALSE(EspeakSpeech::speak("hello", "no/such-voice"));
    // A failed choice leaves the engine able to speak.
    EXPECT_TRUE(EspeakSpeech::speak("hello", voiceFor("de")));
}
