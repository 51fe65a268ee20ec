#include "Quiz/LibraryToolSession.h"
#include "Quiz/QuizLibrary.h"
#include "Quiz/QuizTestSupport.h"
#include "Quiz/Writers/AnswerRequest.h"
#include "Quiz/Writers/WriterTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;

// The whole road: the request registers its tool session, the program calls the library
// tools over HTTP at the endpoint, the store answers, and the check keeps only what traces.
TEST(AnswerEndToEnd, TheProgramSearchesTheLibraryAndTheCheckKeepsWhatTraces) {
    QuizTest::SmallLibrary library;
    QTemporaryDir scratch;
    const QString log = scratch.filePath(QStringLiteral("endpoint"));
    qputenv("FAKE_CLAUDE_LOG", log.toLocal8Bit());
    const ModelConnection connection =
        ModelConnection::claudeCode({QStringLiteral(LUMERA_FIXTURES_DIR "/writers/claude")});

    std::vector<PassageHit> given{WriterTest::hit(5001, QStringLiteral("Marshes flood twice a day."))};
    AnswerRequest request(QStringLiteral("Where do herons hunt?"), given, false, QStringLiteral("Asking"),
                          QStringLiteral("m"), true);
    request.tools = library.session(LibraryToolSession::Scope::library());
    const std::optional<AnswerPhase> phase = request.run(connection);
    qunsetenv("FAKE_CLAUDE_LOG");

    ASSERT_TRUE(phase);
    ASSERT_EQ(phase->kind, AnswerPhase::Kind::answered) << phase->failure.toStdString();
    const PassageAnswer& answer = *phase->answer;
    ASSERT_EQ(answer.sentences.size(), 1u);
    EXPECT_EQ(answer.dropped, 1);
    ASSERT_EQ(answer.sentences[0].citations.size(), 1u);
    const PassageAnswer::Citation& citation = answer.sentences[0].citations[0];
    EXPECT_GE(citation.number, 2); // after the one passage given
    const PassageHit& cited = answer.passages.at(std::size_t(citation.number - 1));
    EXPECT_EQ(cited.documentID, library.marsh);
    EXPECT_TRUE(cited.text.contains(QStringLiteral("Herons hunt")));
    EXPECT_EQ(answer.passages.front().id, 5001);
    EXPECT_EQ(request.tools->searches(), 1);

    const QString endpoint = QString::fromUtf8(QuizTest::readFile(log));
    ASSERT_TRUE(endpoint.startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_EQ(WriterTest::postToLoopback(endpoint, "{}").first, 404);
}
