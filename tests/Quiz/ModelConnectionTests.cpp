#include "Quiz/ModelConnection.h"
#include "Quiz/ModelError.h"
#include "QuizTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::QuizTest;

namespace {

struct ConnectionAnswer {
    QString answer;
};

const QString awsKey = QStringLiteral("AKIAABCDEFGHIJKLMNOP");

} // namespace

template <> struct lumera::JsonCodec<ConnectionAnswer> {
    static ConnectionAnswer decode(const Json& value) {
        return {JsonCoding::required<QString>(value, "answer")};
    }
};

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        marker = folder.filePath(QStringLiteral("ran"));
        program =
            writeProgram(folder.filePath(QStringLiteral("claude")),
                         QStringLiteral("touch '%1'; cat > /dev/null; "
                                        "echo '{\"structured_output\":{\"answer\":\"sent\"}}'")
                             .arg(marker));
    }
    ClaudeClientRequest request(const QString& system, const QString& prompt,
                                Json schema = Json::object()) const {
        return {QStringLiteral("m"),
                system,
                prompt,
                schema,
                QStringLiteral("low"),
                10,
                std::chrono::duration<double>(20),
                false,
                std::nullopt};
    }
    bool ran() const { return QFile::exists(marker); }

    QTemporaryDir folder;
    QString marker, program;
    HTTPSession session;
};

} // namespace

TEST_F(ConnectionTest, CredentialsAreHeldBeforeAnythingStartsUnlessConfirmed) {
    ModelConnection connection = ModelConnection::claudeCode(ClaudeCode{program});
    try {
        connection.provider(session, 1)
            ->send<ConnectionAnswer>(request(QStringLiteral("s"), "key " + awsKey));
        FAIL() << "sent a credential";
    } catch (const SecretHeld& held) {
        EXPECT_EQ(held.kinds, std::vector<QString>{QStringLiteral("AWS key")});
        EXPECT_STREQ(held.what(), "Not sent: AWS key in the text");
    }
    EXPECT_THROW(connection.provider(session, 1)->send<ConnectionAnswer>(request(awsKey, "p")), SecretHeld);
    EXPECT_FALSE(ran());

    Json schemaWithKey = {{"description", awsKey.toStdString()}};
    EXPECT_EQ(
        connection.provider(session, 1)->send<ConnectionAnswer>(request("s", "p", schemaWithKey)).answer,
        "sent");
    EXPECT_TRUE(ran());
    EXPECT_EQ(connection.confirmingSecrets()
                  .provider(session, 1)
                  ->send<ConnectionAnswer>(request("s", "key " + awsKey))
                  .answer,
              "sent");
}

TEST_F(ConnectionTest, ConfirmationWrapsOnceAndToolsFollowTheInnerConnection) {
    ModelConnection code = ModelConnection::claudeCode(ClaudeCode{program});
    ModelConnection key = ModelConnection::apiKey(QStringLiteral("k"));
    EXPECT_EQ(code.confirmingSecrets().confirmingSecrets(), code.confirmingSecrets());
    EXPECT_EQ(*code.confirmingSecrets().confirmedInner(), code);
    EXPECT_NE(code.confirmingSecrets(), code);
    EXPECT_NE(ModelConnection::claudeCode(ClaudeCode{"/other"}), code);
    EXPECT_TRUE(code.usesTools());
    EXPECT_TRUE(code.confirmingSecrets().usesTools());
    EXPECT_FALSE(key.usesTools());
    EXPECT_FALSE(key.confirmingSecrets().usesTools());

    // Built by hand, a double wrapper still scans nothing.
    ModelConnection doubled =
        ModelConnection::secretsConfirmed(ModelConnection::secretsConfirmed(code));
    EXPECT_EQ(doubled.provider(session, 1)->send<ConnectionAnswer>(request("s", awsKey)).answer, "sent");
}

TEST_F(ConnectionTest, OneCallFormAsksForTenMinutesWithRetries) {
    ClaudeClientRequest made =
        ModelConnection::oneCallRequest("m", "s", Json::object(), "p", "high", 99);
    EXPECT_EQ(made.timeout.count(), 600.0);
    EXPECT_TRUE(made.retriesTimeouts);
    EXPECT_FALSE(made.tools.has_value());
    EXPECT_EQ(made.maxTokens, 99);
    ModelConnection code = ModelConnection::claudeCode(ClaudeCode{program});
    EXPECT_EQ(code.send<ConnectionAnswer>("m", "s", Json::object(), "p", "low", 10, session).answer, "sent");
    EXPECT_STREQ(ModelConnection::defaultModel, "claude-sonnet-5-5");
}
