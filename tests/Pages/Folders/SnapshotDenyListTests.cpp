#include "Pages/Folders/SnapshotDenyList.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

TEST(SnapshotDenyListTests, Denies) {
    for (const char* path :
         {"config/.env.local", "keys/ID_RSA.pub", "state/prod.tfstate.backup",
          "service-account.json", "home/.ssh/config", "Secrets/notes.txt", ".env", "a/.ENV",
          "deploy/prod.env", "certs/site.pem", "x/credentials", "x/credentials.json",
          ".git-credentials", "a/.aws/b/c.txt", "service-account-prod.json", "vars.tfvars",
          "//a//.netrc", "a/secret.yaml"})
        EXPECT_TRUE(SnapshotDenyList::denies(QString::fromUtf8(path))) << path;
    for (const char* path : {".ssh", "a/.ssh", "my-credentials", "notes.md", "", "/", "env",
                             "a.envx", "secrets", "service-account.yaml", "keys.txt"})
        EXPECT_FALSE(SnapshotDenyList::denies(QString::fromUtf8(path))) << path;
}

TEST(SnapshotDenyListTests, PatternMatching) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool expected;
    };
    const Case cases[] = {
        {u"service-account.json", u"service-account*.json", true},
        {u".env", u".env.*", false},
        {u".env", u".env", true},
        {u".env.", u".env.*", true},
        {u"a", u"a*a", false},
        {u"aa", u"a*a", true},
        {u"abcbd", u"a*b*d", true},
        {u"abd", u"a**d", true},
        {u"x.tfstate.1", u"*.tfstate.*", true},
        {u"x.tfstate", u"*.tfstate.*", false},
        {u"ID_RSA", u"id_rsa*", false}, // callers lower-case first
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapshotDenyList::matches(c.name, c.pattern), c.expected)
            << QStringView(c.name).toString().toStdString() << " "
            << QStringView(c.pattern).toString().toStdString();
}

} // namespace
} // namespace lumera
