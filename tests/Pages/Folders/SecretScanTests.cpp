#include "Pages/Folders/SecretScan.h"
#include "Reading/TextPattern.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <set>

namespace lumera {
namespace {

// Credentials are built from pieces so that no whole one stands in the source.
QString run(const char* c, int n) {
    return QString::fromLatin1(c).repeated(n);
}
const QString alnum36 = run("aB3", 12);
const QString caps16 = run("Q7", 8);

std::vector<QString> kinds(const QString& text) {
    return SecretScan::kinds(text);
}
std::vector<QString> noSecrets() {
    return {};
}
std::vector<QString> only(const char* kind) {
    return {QString::fromUtf8(kind)};
}

struct SecretCase {
    QString text;
    std::vector<QString> expected;
};

void checkScan(const std::vector<SecretCase>& cases) {
    for (const SecretCase& c : cases)
        EXPECT_EQ(kinds(c.text), c.expected) << c.text.toStdString();
}

TEST(SecretScanTests, ServiceKeysAndTheirNearMisses) {
    checkScan({
        {"id AKIA" + caps16 + " end", only("AWS key")},
        {"ASIA" + caps16, only("AWS key")},
        {"AKIA" + caps16.left(15), noSecrets()},
        {"AKIA" + caps16 + "Z", noSecrets()},
        {"AKIA" + caps16.toLower(), noSecrets()},
        {"XAKIA" + caps16, noSecrets()},
        {"token ghp_" + alnum36, only("GitHub token")},
        {"ghs_" + alnum36 + "x", only("GitHub token")},
        {"ghp_" + alnum36.left(35), noSecrets()},
        {"ghx_" + alnum36, noSecrets()},
        {"ghp_" + alnum36 + "_", noSecrets()},
        {"github_pat_" + run("a_1", 8).left(22), only("GitHub token")},
        {"github_pat_" + run("a_1", 7), noSecrets()},
        {"sk-ant-" + run("a-1_", 5), only("Anthropic key")},
        {"sk-ant-" + run("a-1_", 5).left(19), noSecrets()},
        {"sk-" + run("aZ9", 11).left(32), only("OpenAI key")},
        {"sk-proj-" + run("aZ9", 11).left(32), only("OpenAI key")},
        {"sk-" + run("aZ9", 11).left(31), noSecrets()},
        {"task-" + run("aZ9", 11), noSecrets()},
        {"xoxb-" + run("12-a", 3).left(10), only("Slack token")},
        {"xoxb-" + run("12-a", 3).left(9), noSecrets()},
        {"xoxz-" + run("12-a", 3), noSecrets()},
        {"AIza" + run("a_-1Z", 7), only("Google key")},
        {"AIza" + run("a_-1Z", 7).left(34), noSecrets()},
        {"AIza" + run("a_-1Z", 7) + "q", noSecrets()},
        {"sk_live_" + caps16, only("Stripe key")},
        {"rk_live_" + caps16 + "abc", only("Stripe key")},
        {"sk_live_" + caps16.left(15), noSecrets()},
        {"sk_test_" + caps16, noSecrets()},
    });
}

TEST(SecretScanTests, MarkersTokensAndPasswords) {
    const QString segment = run("aZ_-9", 2);
    checkScan({
        {"-----BEGIN RSA PRIVATE KEY-----", only("Private key")},
        {"x-----BEGIN PRIVATE KEY-----x", only("Private key")},
        {"-----BEGIN OPENSSH PRIVATE KEY-----", only("Private key")},
        {"-----BEGIN PUBLIC KEY-----", noSecrets()},
        {"-----BEGIN rsa PRIVATE KEY-----", noSecrets()},
        {"eyJ" + segment + ".eyJ" + segment + "." + segment, only("JSON web token")},
        {"eyJ" + segment + ".eyJ" + segment + "." + segment.left(9), noSecrets()},
        {"eyJ" + segment + ".abc" + segment + "." + segment, noSecrets()},
        {"password = '" + run("x", 11) + "'", noSecrets()},
        {"password = '" + run("x", 12) + "'", only("Password or token")},
        // Unquoted, as in notes and configuration files.
        {"password = " + run("x", 20), only("Password or token")},
        {"API_KEY=" + run("x", 12), only("Password or token")},
        {"secret: " + run("x", 11), noSecrets()},
        {"password = correct horse battery staple", noSecrets()},
        {"PASSWORD: \"" + run("x", 12) + "\"", only("Password or token")},
        {"{\"client_secret\": \"" + run("x", 12) + "\"}", only("Password or token")},
        {"api-key='" + run("x", 12) + "'", only("Password or token")},
        {"AuthToken=\"" + run("x", 12) + "\"", only("Password or token")},
        {"passwords = '" + run("x", 12) + "'", noSecrets()},
        {"my_password = '" + run("x", 12) + "'", noSecrets()},
        {"password = 'has some spaces in it'", noSecrets()},
        {"password = \"abc'defghijklm\"", noSecrets()},
        {"https://user:123456@host", only("Password in a URL")},
        {"postgres+ssl://u:pa55word@db", only("Password in a URL")},
        {"https://user:12345@host", noSecrets()},
        {"https://user@host/path", noSecrets()},
        {"https://:123456@host", noSecrets()},
    });
}

TEST(SecretScanTests, KeyOfOneVendorThatAlsoFitsAnother) {
    EXPECT_EQ(kinds("sk-ant-" + run("a1", 14).left(27)), only("Anthropic key")); // 4 + 27
    EXPECT_EQ(kinds("sk-ant-" + run("a1", 14).left(28)),
              (std::vector<QString>{"Anthropic key", "OpenAI key"})); // 4 + 28 = 32
}

TEST(SecretScanTests, LinesAndOrder) {
    const QString aws = "AKIA" + caps16;
    const QString text = "intro\n" + aws + "\nx\ny\n-----BEGIN EC PRIVATE KEY-----\n";
    EXPECT_EQ(SecretScan::hits(text),
              (std::vector<SecretScan::Hit>{{"AWS key", 2}, {"Private key", 5}}));
    EXPECT_EQ(kinds(text), (std::vector<QString>{"AWS key", "Private key"}));

    // Same kind twice on a line counts once; two kinds on a line come in name order.
    EXPECT_EQ(SecretScan::hits("sk_live_" + caps16 + " " + aws + " " + aws + "\n" + aws),
              (std::vector<SecretScan::Hit>{{"AWS key", 1}, {"Stripe key", 1}, {"AWS key", 2}}));
    // Only line feeds start lines.
    EXPECT_EQ(SecretScan::hits(aws + "\r\r\n\n" + aws),
              (std::vector<SecretScan::Hit>{{"AWS key", 1}, {"AWS key", 3}}));
    EXPECT_EQ(SecretScan::hits("é😀\n" + aws), (std::vector<SecretScan::Hit>{{"AWS key", 2}}));

    EXPECT_TRUE(SecretScan::hits("").empty());
    EXPECT_TRUE(
        SecretScan::hits("Nothing secret here: password reset at https://example.org").empty());
}

// Two detectors are searched from a part every match holds; they must find the lines that
// the whole expression, searched from the start, finds.
struct Oracle {
    const char* kind;
    const char* pattern;
    std::vector<QString> texts;
};

void checkAgainstWholeSearch(const Oracle& oracle) {
    const TextPattern whole(QString::fromUtf8(oracle.pattern));
    std::size_t finds = 0;
    for (const QString& text : oracle.texts) {
        std::set<qint64> expected;
        whole.eachMatch(text, [&](qsizetype start, qsizetype) {
            expected.insert(text.left(start).count(u'\n') + 1);
        });
        std::set<qint64> found;
        for (const SecretScan::Hit& hit : SecretScan::hits(text))
            if (hit.kind == oracle.kind) found.insert(hit.line);
        EXPECT_EQ(found, expected) << text.toStdString();
        finds += expected.size();
    }
    EXPECT_GE(finds, oracle.texts.size() / 2) << "the table is not all misses";
}

TEST(SecretScanTests, PasswordsInUrlsAsTheWholeExpressionFindsThem) {
    checkAgainstWholeSearch(
        {"Password in a URL",
         R"(\b[A-Za-z][A-Za-z0-9+.\-]*://[^/\s:@]+:[^/\s:@]{6,}@)",
         {"a https://u:secret1@h and\nftp://x:yyyyyy@z", "_x://u:secret1@h", "9x://u:secret1@h",
          "-x://u:secret1@h", "é.x://u:secret1@h", "1.a.b+c-d://u:secret1@h",
          "+://u:secret1@h x://u:short@h", "a://b://u:secret1@h",
          "a://u:secret1@b://v:secret2@c\nq://w:secret3@", "://u:secret1@h", "ab://u:secret1@@",
          "x://u:secret1/@h x://u:sec ret1@h", "a.b.c.d.e.f.g.h.i://u:secret1@h",
          "Z\u00e9://u:secret1@h", "xK://u:secret1@h\r\n\nyy://u:pa55word@h"}});
}

TEST(SecretScanTests, PasswordWordsAsTheWholeExpressionFindsThem) {
    const QString value = "'" + run("v", 12) + "'";
    checkAgainstWholeSearch(
        {"Password or token",
         R"((?i)\b(?:password|passwd|secret|api[_\-]?key|access[_\-]?token|auth[_\-]?token|)"
         R"(client[_\-]?secret)\b["']?\s*[:=]\s*(?:"[^"'\s]{12,}"|'[^"'\s]{12,}'|[^"'\s]{12,}))",
         {"password=" + value, "password=" + run("u", 12) + " secret:" + run("w", 30),
          "PASSWD = 'short' passwd = " + run("u", 11) + "\nx" + run("u", 12), "x password = " + value + "\npasswd:" + value,
          "xpassword='aaaaaaaaaa-secret='" + run("b", 12) + "'",
          "password\n= 'aaaaaaaaaa-secret='" + run("b", 12) + "'",
          "password\n\n  \t=\n\"" + run("q", 20) + "\"", "client-secret=" + value,
          "CLIENT_SECRET\" : " + value, "Api_Key=" + value, "ACCESS-TOKEN = " + value,
          "authtoken=" + value + " secret=" + value, "\u017Fecret=" + value,
          "pa\u00DFword=" + value, "\u00E9password=" + value, "password==" + value,
          "apikey'=" + value + "\n" + "secrets=" + value, "e\u0301secret=" + value,
          "password \"=" + value, "token=" + value + " key=" + value}});
}

// Keys are searched from a mark they all hold (a Stripe key's "_live_" two characters in);
// marks at the edges, overlapping or right after a key must find what the whole search finds.
TEST(SecretScanTests, KeysFoundFromTheirMarksAsTheWholeSearchFindsThem) {
    checkAgainstWholeSearch(
        {"Stripe key",
         R"(\b(?:sk|rk)_live_[A-Za-z0-9]{16,}\b)",
         {"sk_live_" + caps16, "k_live_" + caps16 + " _live_" + caps16,
          "xsk_live_" + caps16 + "\nrk_live_" + caps16, "sk_live_sk_live_" + caps16,
          "rk_live_" + caps16 + "rk_live_" + caps16, "a sk_live_" + caps16 + ".sk_live_" + caps16,
          "\u00e9sk_live_" + caps16, "sk_live_" + caps16.left(15) + "\nsk_live_" + caps16}});
    const QString key = run("aZ9", 11);
    checkAgainstWholeSearch(
        {"OpenAI key",
         R"(\bsk-(?:proj-)?[A-Za-z0-9_\-]{32,})",
         {"sk-" + key, "sk-sk-" + key, "ask-" + key + "\n-sk-" + key, key + "sk-" + key,
          "sk-proj-" + key.left(31) + "\nsk-" + key + "sk-" + key, "x sk-"}});
}

} // namespace
} // namespace lumera
