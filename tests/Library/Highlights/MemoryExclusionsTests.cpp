/*
 * Tests which programs and sites are kept out of memory, how a typed address is turned into a site
 * entry, and which program names make a selection an AI chat. A site goes through site() before it
 * is put in a list, and excluding() then compares programs and page hosts with the lists and
 * answers with the entry that matched.
 */
#include "Library/Highlights/MemoryExclusions.h"
#include "Library/Store/DocumentType.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(MemoryExclusionsTests, AnExcludingEntryIsAnsweredAsStored) {
    // Programs come first, sites second. The mixed spelling shows that entries are matched without
    // regard to letter case but returned as stored.
    const MemoryExclusions lists{{"Safari", "Notes"}, {"example.com", "Docs.Org"}};
    struct Case {
        const char* name;
        std::optional<QString> app;
        std::optional<QUrl> url;
        std::optional<QString> entry;
    };
    // A program must match by its full name. A site matches its own host or one that ends with a
    // dot and the site, so docs.example.com is excluded and notexample.com is not.
    const std::vector<Case> cases{
        {"program in other letter case", "safari", std::nullopt, "Safari"},
        {"program wins over a site", "NOTES", QUrl("https://example.com"), "Notes"},
        {"site itself", "Mail", QUrl("https://example.com/a"), "example.com"},
        {"subdomain", std::nullopt, QUrl("https://docs.example.com"), "example.com"},
        {"host in capitals", std::nullopt, QUrl("https://WWW.EXAMPLE.COM"), "example.com"},
        {"same letters without a dot", std::nullopt, QUrl("https://notexample.com"), std::nullopt},
        {"entry kept as typed", std::nullopt, QUrl("https://a.docs.org"), "Docs.Org"},
        {"neither program nor address", std::nullopt, std::nullopt, std::nullopt},
        {"address without a host", "Mail", QUrl("file:///tmp/example.com"), std::nullopt},
        {"other program", "Safari Technology", QUrl("https://other.net"), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(lists.excluding(c.app, c.url), c.entry) << c.name;

    // An empty entry excludes nothing, not even a host that ends with a dot.
    const MemoryExclusions blank{{""}, {""}};
    EXPECT_EQ(blank.excluding("Mail", QUrl("https://example.com.")), std::nullopt);
}

TEST(MemoryExclusionsTests, ATypedSiteBecomesItsBareLowerCaseHost) {
    struct Case {
        QString typed;
        std::optional<QString> site;
    };
    const std::vector<Case> cases{
        {"  HTTPS://WWW.Example.COM/path ", "example.com"},
        {"example.com", "example.com"},
        {"www.news.example.com:8080/x?y", "news.example.com"},
        {"ftp://files.example.org", "files.example.org"},
        {"\n\twiki.example.net\n", "wiki.example.net"},
        {"localhost", std::nullopt},
        {"", std::nullopt},
        {"   \n", std::nullopt},
        {"exa mple.com", std::nullopt},
        {"https://", std::nullopt},
        {"file:///tmp/a.txt", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MemoryExclusions::site(c.typed), c.site) << c.typed.toStdString();

    // What site() keeps excludes the pages it was typed from.
    const MemoryExclusions lists{{}, {*MemoryExclusions::site("https://www.Example.com/")}};
    EXPECT_EQ(lists.excluding(std::nullopt, QUrl("https://www.example.com/page")), "example.com");
}

TEST(MemoryExclusionsTests, OnlyTheExactNamesOfAIProgramsTypeAChat) {
    struct Case {
        const char* app;
        bool chat;
    };
    // Unlike the exclusion lists, these names are compared with their letter case: iTerm2 is a
    // chat, iterm2 is not.
    for (const Case& c : std::vector<Case>{{"iTerm2", true},
                                           {"Claude Code", true},
                                           {"kitty", true},
                                           {"iterm2", false},
                                           {"Kitty", false},
                                           {"Konsole", false}}) {
        Source source;
        source.kind = Source::Kind::selection;
        source.app = QString::fromLatin1(c.app);
        // Comparing two truth values also checks that the other names do not become chats.
        EXPECT_EQ(DocumentType(source).value() == DocumentType::aiChat, c.chat) << c.app;
    }
}
