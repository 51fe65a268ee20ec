#include "Speech/SystemVoice.h"
#include "support/NullSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace lumera;
using lumera::testing::NullSink;
using lumera::testing::SinkRecorder;

// The system voice through a real sound server: a server of the test's own with a null sink,
// since there is no sound card here. Its monitor tells what was heard and when.

namespace {

using Clock = std::chrono::steady_clock;

bool pumpUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct HeardWord {
    int index;
    QString word;
    Clock::time_point at;
};

class SoundServerTest : public ::testing::Test {
protected:
    NullSink sink;
    std::vector<HeardWord> words;
    int finishes = 0;

    std::unique_ptr<SystemVoice> voiceFor(const std::vector<QString>& texts) {
        auto voice = std::make_unique<SystemVoice>(SystemVoice::ChosenVoice(), SoundOut::system());
        listen(*voice, texts);
        return voice;
    }
    void listen(SystemVoice& voice, const std::vector<QString>& texts) {
        voice.onWord = [this, texts](int index, TextRange range) {
            words.push_back({index, texts[std::size_t(index)].mid(range.location, range.length), Clock::now()});
        };
        voice.onFinish = [this] { ++finishes; };
    }
};

TEST_F(SoundServerTest, theVoiceIsHeardOnTheServerWithItsWordsInStep) {
    ASSERT_TRUE(sink.running()) << sink.why().constData();
    SinkRecorder recorder(sink);
    ASSERT_TRUE(recorder.listening());
    const std::vector<QString> texts{QStringLiteral("Caf\u00e9 owners smile."),
                                     QStringLiteral("The river rose \U0001F600 again.")};
    auto voice = voiceFor(texts);
    const auto start = Clock::now();
    voice->speak(texts);
    ASSERT_TRUE(pumpUntil([&] { return finishes == 1; }, 30000));
    pumpUntil([] { return false; }, 200);

    ASSERT_TRUE(recorder.firstSound()) << "nothing reached the sink";
    EXPECT_GT(recorder.soundSince(start), 1.0) << "two sentences take more than a second to say";
    // Every word is reported, in order, and cut from its own text whole.
    std::vector<std::pair<int, QString>> told;
    for (const HeardWord& word : words)
        told.emplace_back(word.index, word.word);
    const std::vector<std::pair<int, QString>> plain{{0, QStringLiteral("Caf\u00e9")}, {0, "owners"}, {0, "smile"},
                                                     {1, "The"}, {1, "river"}, {1, "rose"}};
    ASSERT_GE(told.size(), plain.size() + 1);
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(told[i], plain[i]) << i;
    EXPECT_EQ(told.back(), (std::pair<int, QString>{1, "again"})) << "the word after the emoji";
    // Words are told as they are heard: none well before the first sound or after the last
    // (the margin is for a busy machine, where the recorder's own reads run late).
    EXPECT_GE(words.front().at, *recorder.firstSound() - std::chrono::milliseconds(300));
    EXPECT_LE(words.back().at, *recorder.lastSound() + std::chrono::milliseconds(300));
}

TEST_F(SoundServerTest, stopSilencesTheServerAtOnce) {
    ASSERT_TRUE(sink.running()) << sink.why().constData();
    SinkRecorder recorder(sink);
    ASSERT_TRUE(recorder.listening());
    const std::vector<QString> texts{QStringLiteral(
        "This sentence goes on for quite a while, so that there is plenty left to say when the "
        "reader decides that enough has been heard and stops the voice.")};
    auto voice = voiceFor(texts);
    voice->speak(texts);
    ASSERT_TRUE(pumpUntil([&] { return words.size() >= 3; }, 30000));
    voice->stop();
    const auto stopped = Clock::now();
    pumpUntil([] { return false; }, 1500);
    // What was already in the server's small buffer may still be heard; nothing after it
    // (the margin is for a busy machine, where the recorder's own reads run late).
    EXPECT_LT(recorder.soundSince(stopped + std::chrono::milliseconds(500)), 0.001);
    EXPECT_EQ(finishes, 0);
    const std::size_t told = words.size();
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(words.size(), told);

    // The voice speaks again after a stop.
    const std::vector<QString> again{QStringLiteral("Once more.")};
    listen(*voice, again);
    words.clear();
    voice->speak(again);
    ASSERT_TRUE(pumpUntil([&] { return finishes == 1; }, 30000));
    ASSERT_EQ(words.size(), 2u) << "nothing of the stopped text is left to say";
    EXPECT_EQ(words[0].word, "Once");
    EXPECT_EQ(words[1].word, "more");
}

} // namespace
