#include "ReaderTestSupport.h"

#include "reader/ReadAloud.h"
#include "support/NullSink.h"
#include "Speech/SystemVoice.h"

namespace lumera::testing {
namespace {

// Read aloud the whole road: the session's units, the system voice, the sound server (a null
// sink of the test's own), and the spoken word marked back on the page's tokens.
class ReadAloudSoundTest : public ReaderStoreTest {
protected:
    NullSink sink;
};

TEST_F(ReadAloudSoundTest, TheDocumentIsHeardWithEachWordMarkedAsItIsSpoken) {
    ASSERT_TRUE(sink.running()) << sink.why().constData();
    SinkRecorder recorder(sink);
    ASSERT_TRUE(recorder.listening());
    const Document text = document({paragraph("b1", QStringLiteral("Caf\u00e9 owners greet na\u00efve guests. "
                                                                   "The river rose \U0001F600 again, and Zo\u00eb watched."))});
    auto session = open(stored(text).document.id);
    session->setPaneSize({800, 600});
    session->goToSection(0);
    session->readAloud().useVoice(std::make_unique<SystemVoice>(SystemVoice::ChosenVoice(), SoundOut::system()));
    const ReadingPlan& plan = session->plan();

    struct Mark {
        int token;
        QString spoken; // the unit's characters the voice named
    };
    std::vector<Mark> marks;
    QObject::connect(&session->readAloud(), &ReadAloud::changed, [&](ReadAloud::Field field) {
        if (field != ReadAloud::Field::spoken || !session->readAloud().spoken())
            return;
        const SpokenWord& word = *session->readAloud().spoken();
        const auto sentence = SpeechUnit::sentence(word.key);
        ASSERT_TRUE(sentence);
        const QString spoken = plan.text(plan.sentences[std::size_t(*sentence)])
                                   .mid(word.range.location, word.range.length);
        const auto token = session->readAloud().token(word.key, word.range);
        ASSERT_TRUE(token) << spoken.toStdString();
        marks.push_back({*token, spoken});
    });
    session->readAloud().toggle();
    ASSERT_TRUE(waitFor([&] { return session->phase() == ReaderSession::Phase::finished; }, 30000));

    EXPECT_GT(recorder.soundSince({}), 1.5) << "the voice reached the sound server";
    // Each word of the text is marked in reading order, the emoji too, and a word the voice
    // names is the very word marked: its positions land on the right UTF-16 characters.
    std::vector<int> marked;
    for (const Mark& mark : marks) {
        if (marked.empty() || marked.back() != mark.token)
            marked.push_back(mark.token);
        const QStringView word = plan.text(plan.tokens[std::size_t(mark.token)]);
        // The page's word keeps the punctuation after it; the voice names the word alone.
        EXPECT_TRUE(!mark.spoken.isEmpty() && word.startsWith(mark.spoken))
            << mark.spoken.toStdString() << " marked " << word.toString().toStdString();
    }
    std::vector<int> words;
    for (const auto& token : plan.tokens)
        if (token.isWord())
            words.push_back(plan.indexOf(token));
    EXPECT_EQ(marked, words);
    EXPECT_FALSE(session->readAloud().spoken()) << "the end clears the mark";
}

} // namespace
} // namespace lumera::testing
