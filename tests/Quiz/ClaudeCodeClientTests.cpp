/*
 * Checks the client that gets its answers by running the claude program: the arguments it builds,
 * how it reads what the program prints, and what it does with the tool file, the environment and
 * failures. Decoding is tested on made-up outputs without starting a process. Runs go through
 * FakeClaude, a shell script that records how it was called and prints a prepared reply, so a test
 * sets the reply, sends, and then reads the records. One test runs the real program with an empty
 * home folder. The last tests cover the account that the program reports and what ModelAccount
 * makes of it.
 */
#include "Quiz/ClaudeCodeClient.h"
#include "Quiz/ModelAccount.h"
#include "Quiz/ModelError.h"
#include "Quiz/TransportError.h"
#include "QuizTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace lumera;
using namespace lumera::QuizTest;

namespace {

struct Reply {
    QString answer;
    std::vector<QString> keyIdeas;
};

} // namespace

template <> struct lumera::JsonCodec<Reply> {
    static Reply decode(const Json& value) {
        // Test replies spell this member key_ideas, yet it is read here as keyIdeas: decode() has
        // to convert the names before it hands the JSON over. A reply that already says keyIdeas
        // passes as well.
        return {JsonCoding::required<QString>(value, "answer"),
                JsonCoding::required<std::vector<QString>>(value, "keyIdeas")};
    }
};

namespace {

ClaudeClientRequest codeRequest(std::optional<ToolEndpoint> tools = std::nullopt) {
    // The members are deliberately not in alphabetical order, so that the argument test can see
    // them sorted.
    Json schema =
        Json::parse(R"({"type":"object","required":["answer","key_ideas"],"properties":{}})");
    return {QStringLiteral("claude-sonnet-5-5"),
            QStringLiteral("Be brief."),
            QStringLiteral("What is salt?\n"),
            schema,
            QStringLiteral("low"),
            1500,
            std::chrono::duration<double>(30),
            true,
            tools};
}

Subprocess::Output output(const QByteArray& printed, int status = 0, const QByteArray& error = {}) {
    return {status, printed, error};
}

// What decoding a run's output gives: the reply's answer, or the error's sentence.
QString decoded(const Subprocess::Output& run) {
    try {
        // decode() returns nothing and passes the JSON to the callback, so the reply is filled
        // from inside. An exception from the codec goes through decode() too, which turns it into
        // the "Unexpected response" sentence.
        std::optional<Reply> reply;
        ClaudeCodeClient::decode(
            run, [&reply](const Json& json) { reply = JsonCodec<Reply>::decode(json); });
        return QStringLiteral("reply: ") + reply->answer;
    } catch (const ModelError& error) {
        return error.sentence();
    }
}

// A claude that keeps its arguments, input, environment, folder and tool configuration
// beside itself and prints what "reply" holds.
class FakeClaude {
public:
    FakeClaude() {
        // Arguments are stored with a NUL after each, because they may hold spaces or line breaks.
        // cat reads until the end of input, so the run finishes only if the client closes the
        // program's input. The loop copies the tool file and its mode while the program runs,
        // since the client removes the file afterwards. arg() replaces %1 alone; %s and %a stay
        // for the shell's own commands.
        path = QuizTest::writeProgram(
            folder.filePath(QStringLiteral("claude")),
            QStringLiteral("d='%1'\n"
                           "printf '%s\\0' \"$@\" > \"$d/argv\"\n"
                           "cat > \"$d/stdin\"\n"
                           "env > \"$d/env\"\n"
                           "pwd -P > \"$d/pwd\"\n"
                           "while [ $# -gt 0 ]; do if [ \"$1\" = --mcp-config ]; then "
                           "cp \"$2\" \"$d/config\"; stat -c %a \"$2\" > \"$d/config-mode\"; "
                           "echo \"$2\" > \"$d/config-path\"; fi; shift; done\n"
                           "cat \"$d/reply\"\n"
                           "exit $(cat \"$d/status\" 2>/dev/null || echo 0)")
                .arg(folder.path()));
    }
    // Call it before the run, as the script prints the file "reply". The status is written on each
    // call, so a failure set for one run does not carry over to the next. Both files are closed
    // when the method returns, which puts their content on disk.
    void replies(const QByteArray& printed, int status = 0) {
        QFile reply(folder.filePath(QStringLiteral("reply")));
        reply.open(QIODevice::WriteOnly);
        reply.write(printed);
        QFile code(folder.filePath(QStringLiteral("status")));
        code.open(QIODevice::WriteOnly);
        code.write(QByteArray::number(status));
    }
    QByteArray kept(const char* name) const {
        return readFile(folder.filePath(QString::fromLatin1(name)));
    }
    QStringList arguments() const {
        // The NUL after the last argument leaves one empty piece at the end, which is dropped.
        // Empty arguments in between, such as the one after --tools, are kept.
        QStringList list = QString::fromUtf8(kept("argv")).split(QChar(0));
        list.removeLast();
        return list;
    }

    // Deleted with the object, records included, so kept() has to be called while the FakeClaude
    // lives.
    QTemporaryDir folder;
    QString path;
};

} // namespace

TEST(ClaudeCode, ArgumentsWithAndWithoutTools) {
    ClaudeCode cli{QStringLiteral("/x/claude")};
    QStringList plain = cli.arguments(codeRequest());
    // 9 arguments up to the system prompt, 2 for the schema and 7 fixed switches. The prompt is
    // not among them, as it goes to the program's input. ASSERT stops here on a wrong size, before
    // the list is indexed.
    ASSERT_EQ(plain.size(), 18);
    EXPECT_EQ(plain.mid(0, 9),
              (QStringList{"-p", "--output-format", "json", "--model", "claude-sonnet-5-5",
                           "--effort", "low", "--system-prompt", "Be brief."}));
    EXPECT_EQ(plain[9], QStringLiteral("--json-schema"));
    EXPECT_EQ(
        plain[10],
        QStringLiteral(R"({"properties":{},"required":["answer","key_ideas"],"type":"object"})"));
    EXPECT_EQ(plain.mid(11),
              (QStringList{"--tools", "", "--setting-sources", "", "--strict-mcp-config",
                           "--disable-slash-commands", "--no-session-persistence"}));

    // The same schema written in another key order gives the same text.
    ClaudeClientRequest reordered = codeRequest();
    reordered.schema =
        Json::parse(R"({"properties":{},"type":"object","required":["answer","key_ideas"]})");
    EXPECT_EQ(cli.arguments(reordered)[10], plain[10]);

    // Tools add six arguments after the same 18. The program is given the path of the
    // configuration file, not the address, and the endpoint's limit of 12 becomes --max-turns.
    QStringList withTools =
        cli.arguments(codeRequest(ToolEndpoint{QStringLiteral("http://127.0.0.1:1/mcp/t"), 12}),
                      QStringLiteral("/p/f"));
    ASSERT_EQ(withTools.size(), 24);
    EXPECT_EQ(withTools.mid(18), (QStringList{"--mcp-config", "/p/f", "--allowedTools",
                                              "mcp__library", "--max-turns", "12"}));
}

TEST(ClaudeCodeClient, DecodesTheProgramsResult) {
    // The two answers differ on purpose: "salt" shows that structured_output is preferred to the
    // text in "result".
    const QByteArray structured =
        R"({"is_error":false,"stop_reason":"end_turn","structured_output":{"answer":"salt","key_ideas":["a"]},"result":"{\"answer\":\"other\",\"key_ideas\":[]}"})";
    struct Case {
        Subprocess::Output run;
        // An error with a numeric status reads as an API error, one without as a Claude Code
        // error. "Not logged in" is found anywhere in the message, in any mix of case. When the
        // output cannot be read, even because is_error is a string, the message comes from
        // standard error, from the printed text or, failing these, from the exit status. Refusal
        // and cut-off are reported although a complete structured_output is there. A null
        // structured_output counts as absent.
        QString expected;
    } cases[] = {
        {output(structured), "reply: salt"},
        {output(R"({"result":"{\"answer\":\"from text\",\"key_ideas\":[]}"})"), "reply: from text"},
        {output(
             R"({"structured_output":null,"result":"{\"answer\":\"null kept out\",\"keyIdeas\":[]}"})"),
         "reply: null kept out"},
        {output(R"({"is_error":true,"api_error_status":529,"result":"Overloaded"})"),
         "Claude API error 529: Overloaded"},
        {output(
             R"({"is_error":true,"api_error_status":null,"result":"Not Logged In · Please run /login"})"),
         "Claude Code is not signed in. Open it once in Terminal."},
        {output(R"({"is_error":true,"result":"you are NOT LOGGED IN"})"),
         "Claude Code is not signed in. Open it once in Terminal."},
        {output(R"({"is_error":true})"), "Claude Code: "},
        {output(R"({"is_error":true,"result":"Usage limit reached"})"),
         "Claude Code: Usage limit reached"},
        {output("", 1), "Claude Code: Exited with status 1"},
        {output("not json", 2, "  \n"), "Claude Code: Exited with status 2"},
        {output("not json", 2), "Claude Code: not json"},
        {output(R"({"is_error":"yes"})", 1, "crashed\n"), "Claude Code: crashed"},
        {output(R"({"stop_reason":"refusal","structured_output":{"answer":"a","key_ideas":[]}})"),
         "Claude declined this request"},
        {output(
             R"({"stop_reason":"max_tokens","structured_output":{"answer":"a","key_ideas":[]}})"),
         "The response was cut off"},
        {output(R"({"structured_output":{"answer":"no ideas"}})"),
         R"(Unexpected response: {"answer":"no ideas"})"},
        {output(R"({"result":"plain words"})"), "Unexpected response: plain words"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded(c.run), c.expected) << c.run.standardOutput.data();

    // Nested past any reply's needs, in a member nobody reads or in the reply itself: once
    // this overflowed the stack of the requesting process.
    const QByteArray deep = QByteArray(30'000, '[') + QByteArray(30'000, ']');
    // Depth in the printed JSON makes the whole output unreadable, even next to a good
    // structured_output as in the third check. Depth inside the "result" string appears when that
    // text is parsed, so it is reported as an unexpected response.
    EXPECT_TRUE(decoded(output(R"({"result":"x","ignored":)" + deep + "}"))
                    .startsWith(QStringLiteral("Claude Code: ")));
    EXPECT_TRUE(decoded(output(R"({"result":")" + deep + R"("})"))
                    .startsWith(QStringLiteral("Unexpected response: [[[")));
    EXPECT_TRUE(decoded(output(R"({"structured_output":{"answer":"a","key_ideas":[]},"x":)" + deep + "}"))
                    .startsWith(QStringLiteral("Claude Code: ")));

    // A long message on standard error: its first 300 bytes, trimmed.
    QByteArray noise = "  " + QByteArray(5000, 'e');
    // The cut comes before the trim: 300 bytes are two spaces and 298 times e. Trimming first
    // would leave 300.
    EXPECT_EQ(decoded(output("", 1, noise)), QStringLiteral("Claude Code: ") + QString(298, 'e'));
}

TEST(ClaudeCodeClient, RunsTheProgramWithThePromptOnInputAndTheToolsInAPrivateFile) {
    FakeClaude claude;
    claude.replies(
        R"({"type":"result","is_error":false,"structured_output":{"answer":"salt","key_ideas":[]}})");
    // Set in the test's own environment, which a child process inherits by default, to show that
    // the client takes it out.
    qputenv("ANTHROPIC_API_KEY", "sk-never-passed");
    ToolEndpoint endpoint{
        QStringLiteral("http://127.0.0.1:5555/mcp/00112233445566778899aabbccddeeff"), 10};
    ClaudeCodeClient client(ClaudeCode{claude.path});
    Reply reply = client.send<Reply>(codeRequest(endpoint));
    // Removed before the first ASSERT, which would leave the test early and pass the variable on
    // to later ones.
    qunsetenv("ANTHROPIC_API_KEY");

    EXPECT_EQ(reply.answer, QStringLiteral("salt"));
    EXPECT_EQ(claude.kept("stdin"), "What is salt?\n");
    QStringList arguments = claude.arguments();
    ASSERT_EQ(arguments.size(), 24);
    // Other processes on the machine can commonly list a program's arguments, so the token goes
    // into the file readable by its owner alone.
    EXPECT_FALSE(arguments.join(' ').contains(QStringLiteral("00112233445566778899aabbccddeeff")));
    EXPECT_EQ(claude.kept("config"), endpoint.mcpConfig().toUtf8());
    EXPECT_EQ(claude.kept("config-mode").trimmed(), "600");
    // The script noted this path during the run; by the time send() has returned, the file must be
    // gone.
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(claude.kept("config-path").trimmed())));
    EXPECT_FALSE(claude.kept("env").contains("ANTHROPIC_API_KEY"));
    EXPECT_TRUE(claude.kept("pwd").trimmed().endsWith("/Lumera-ClaudeCode"));
}

TEST(ClaudeCodeClient, LeftoverToolFilesAreSweptWhenOldEnough) {
    // A crashed request leaves its 0600 file with a token; only what no run can still use
    // goes: our own regular files of the tools pattern, older than any run.
    QTemporaryDir folder;
    const auto make = [&](const QString& name, bool old) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
        file.flush(); // a later flush would date the file again
        if (old) {
            // Two hours back, which counts as older than any run.
            EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600),
                                         QFileDevice::FileModificationTime));
        }
        file.close();
    };
    // One file is to go, and each of the others misses a single condition: too young, eight
    // characters after the dash where six are expected, or another prefix. The link below has a
    // fitting name and points to an old regular file, so a check that followed links would take it
    // for a leftover.
    make(QStringLiteral("tools-Ab12cD"), true);
    make(QStringLiteral("tools-Fresh1"), false);
    make(QStringLiteral("tools-TooLong1"), true);
    make(QStringLiteral("notes-Ab12cD"), true);
    ASSERT_EQ(::symlink(folder.filePath(QStringLiteral("notes-Ab12cD")).toLocal8Bit().constData(),
                        folder.filePath(QStringLiteral("tools-Link01")).toLocal8Bit().constData()),
              0);
    EXPECT_EQ(ClaudeCodeClient::sweepLeftovers(folder.path()), 1);
    // QDir::System also lists links whose target is missing, so the link would still show up if
    // its target had been removed by mistake.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::System, QDir::Name),
              (QStringList{"notes-Ab12cD", "tools-Fresh1", "tools-Link01", "tools-TooLong1"}));
}

TEST(ClaudeCodeClient, RunFailuresBecomeModelFailures) {
    FakeClaude claude;
    // Replaces the recording script. It sleeps for 10 seconds, far past the 0.5 allowed below, and
    // prints nothing.
    QuizTest::writeProgram(claude.path, QStringLiteral("sleep 10"));
    ClaudeClientRequest slow = codeRequest();
    slow.timeout = std::chrono::duration<double>(0.5);
    EXPECT_THROW(ClaudeCodeClient(ClaudeCode{claude.path}).send<Reply>(slow), TransportError);

    try {
        ClaudeCodeClient(ClaudeCode{claude.folder.filePath("missing")}).send<Reply>(codeRequest());
        FAIL() << "started a missing program";
    } catch (const ModelError& error) {
        EXPECT_EQ(error.kind, ModelError::Kind::cli);
        EXPECT_TRUE(error.text.startsWith(QStringLiteral("Claude Code: ")));
    }
    CancelToken cancel;
    // Cancelled before the send starts, so this must end as Cancelled, not as a time-out or an
    // empty reply.
    cancel.cancel();
    EXPECT_THROW(ClaudeCodeClient(ClaudeCode{claude.path}).send<Reply>(codeRequest(), cancel),
                 Cancelled);
}

TEST(ClaudeCodeClient, TheRealProgramWithoutAnAccountSaysItIsNotSignedIn) {
    ASSERT_TRUE(QFile::exists(realClaude()))
        << "scripts/setup --tests installs the claude program";
    QTemporaryDir home;
    QByteArray savedHome = qgetenv("HOME");
    // An empty home folder holds no account. HOME belongs to the whole process, so it is put back
    // at the end for the tests that follow.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("CLAUDE_CODE_MAX_RETRIES", "0");
    ClaudeCode cli{realClaude()};
    // With tools too: the program takes every argument, the configuration file included,
    // and only then finds no account.
    ToolEndpoint endpoint{QStringLiteral("http://127.0.0.1:9/mcp/00112233445566778899aabbccddeeff"), 10};
    for (const ClaudeClientRequest& sent : {codeRequest(), codeRequest(endpoint)}) {
        try {
            ClaudeCodeClient(cli).send<Reply>(sent);
            // ADD_FAILURE records the failure and goes on, where FAIL would leave the test before
            // HOME is restored.
            ADD_FAILURE() << "answered without an account";
        } catch (const ModelError& error) {
            EXPECT_EQ(error.kind, ModelError::Kind::notSignedIn) << error.what();
        }
    }
    ClaudeCode::Account account = cli.account();
    EXPECT_FALSE(account.signedIn);
    EXPECT_EQ(ModelAccount::of(ModelConnection::claudeCode(cli)), std::nullopt);
    qputenv("HOME", savedHome);
}

TEST(ClaudeCodeAccount, PlansTermsAndUnreadableAnswers) {
    // The plan's name is matched without regard to case. Team and enterprise count as commercial,
    // pro and max as consumer. Without a plan the account is taken for the Claude Console, with
    // commercial terms, while an unknown plan gets the general name "Claude plan".
    struct Case {
        QByteArray printed;
        bool signedIn;
        QString plan;
        ModelTerms terms;
    } cases[] = {
        {R"({"loggedIn":true,"email":"r@x","subscriptionType":"Pro","authMethod":"claude.ai"})",
         true, "Pro plan", ModelTerms::consumer},
        {R"({"loggedIn":true,"subscriptionType":"enterprise"})", true, "Enterprise plan",
         ModelTerms::commercial},
        {R"({"loggedIn":true,"subscriptionType":"team","authMethod":"claude.ai"})", true,
         "Team plan", ModelTerms::commercial},
        {R"({"loggedIn":true,"subscriptionType":"MAX"})", true, "Max plan", ModelTerms::consumer},
        {R"({"loggedIn":true,"authMethod":"console"})", true, "Claude Console",
         ModelTerms::commercial},
        {R"({"loggedIn":true})", true, "Claude Console", ModelTerms::commercial},
        {R"({"loggedIn":true,"subscriptionType":"galaxy","authMethod":"claude.ai"})", true,
         "Claude plan", ModelTerms::consumer},
        {R"({"loggedIn":false,"authMethod":"none","other":1})", false, "Claude Console",
         ModelTerms::commercial},
    };
    for (const Case& c : cases) {
        ClaudeCode::Account account = ClaudeCode::account(c.printed);
        EXPECT_EQ(account.signedIn, c.signedIn) << c.printed.data();
        EXPECT_EQ(account.planName(), c.plan) << c.printed.data();
        EXPECT_EQ(account.terms(), c.terms) << c.printed.data();
    }
    EXPECT_EQ(ClaudeCode::account(R"({"loggedIn":true,"email":"r@x"})").email,
              QStringLiteral("r@x"));
    // Nothing at all, JSON that is not an object, loggedIn of the wrong type or absent, and
    // nesting too deep: no default is assumed for loggedIn, so none of these passes as signed out.
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("[]"), QByteArray(R"({"loggedIn":"yes"})"),
          QByteArray(R"({"email":"r@x"})"),
          R"({"loggedIn":true,"x":)" + QByteArray(30'000, '[') + QByteArray(30'000, ']') + "}"}) {
        try {
            ClaudeCode::account(bad);
            ADD_FAILURE() << bad.data();
        } catch (const ModelError& error) {
            EXPECT_EQ(error, ModelError::malformed(QString::fromUtf8(bad.left(200))));
        }
    }
}

TEST(ModelAccount, OfEachConnection) {
    ModelAccount key{QStringLiteral("API key"), QStringLiteral("API key"), ModelTerms::commercial,
                     std::nullopt};
    EXPECT_EQ(ModelAccount::of(ModelConnection::apiKey("k").confirmingSecrets()), key);

    FakeClaude claude;
    claude.replies(
        R"({"loggedIn":true,"email":"r@x","subscriptionType":"pro","authMethod":"claude.ai"})");
    EXPECT_EQ(
        ModelAccount::of(ModelConnection::claudeCode(ClaudeCode{claude.path})),
        (ModelAccount{"Claude Code", "Pro plan", ModelTerms::consumer, QStringLiteral("r@x")}));
    EXPECT_EQ(claude.arguments(), (QStringList{"auth", "status"}));
    // Signed out comes with exit status 1 here, and still gives an empty account instead of an
    // error.
    claude.replies(R"({"loggedIn":false})", 1);
    EXPECT_EQ(ModelAccount::of(ModelConnection::claudeCode(ClaudeCode{claude.path})), std::nullopt);
    // Empty output makes ClaudeCode::account() throw, as checked above; of() turns that into no
    // account.
    claude.replies("");
    EXPECT_EQ(ModelAccount::of(ModelConnection::claudeCode(ClaudeCode{claude.path})), std::nullopt);
}
