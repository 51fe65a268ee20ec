/*
 * Checks the record of how a page was generated: the line that says what was read, the stored
 * form, and equality and hashing. The two helpers build records that differ in folder and
 * documents alone, so each comparison turns on those. Much of it guards the difference between an
 * absent document list and one that is present but empty.
 */
#include "Model/GeneratedPage.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// The number fills the last digit of the id, so it must stay a single digit; 10 would make the id
// one character too long.
GeneratedPage::DocumentRead read(int n) {
    return {QUuid(QStringLiteral("6a1b2c3d-0000-4000-8000-00000000000%1").arg(n)),
            QStringLiteral("Doc %1").arg(n)};
}

// The question keeps its outer spaces so that the exact-text test shows it is stored as given, not
// trimmed.
GeneratedPage page(std::optional<QString> folder,
                   std::optional<std::vector<GeneratedPage::DocumentRead>> documents) {
    return {QStringLiteral("  why so slow? "),
            folder,
            std::nullopt,
            documents,
            QStringLiteral("Claude Code"),
            QStringLiteral("claude-sonnet"),
            QStringLiteral("Answer"),
            Date{700000000.25}};
}

} // namespace

TEST(GeneratedPage, ReadLineNamesFolderAndDocumentCount) {
    struct Case {
        std::optional<QString> folder;
        std::optional<std::vector<GeneratedPage::DocumentRead>> documents;
        QString line;
    };
    // The folder and the count are joined by " and " when both are there, and one document takes
    // the singular. An empty list adds nothing, like an absent one. A folder that is present but
    // empty still counts as present, hence the leading space in " and 1 document".
    const std::vector<Case> cases{
        {QStringLiteral("src"), std::vector{read(1), read(2), read(3), read(4), read(5)},
         QStringLiteral("src and 5 documents")},
        {std::nullopt, std::vector{read(1)}, QStringLiteral("1 document")},
        {std::nullopt, std::vector{read(1), read(2)}, QStringLiteral("2 documents")},
        {std::nullopt, std::vector<GeneratedPage::DocumentRead>{}, QString()},
        {QStringLiteral("notes"), std::vector<GeneratedPage::DocumentRead>{},
         QStringLiteral("notes")},
        {QString(""), std::vector{read(1)}, QStringLiteral(" and 1 document")},
        {std::nullopt, std::nullopt, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page(c.folder, c.documents).readLine(), c.line) << c.line.toStdString();
}

TEST(GeneratedPage, WritesOnlyPresentOptionalsAndReadsBackEqual) {
    const GeneratedPage bare = page(std::nullopt, std::nullopt);
    const Json json = JsonCoding::encode(bare);
    EXPECT_EQ(JsonCoding::compact(json),
              R"({"question":"  why so slow? ","provider":"Claude Code","model":"claude-sonnet",)"
              R"("format":"Answer","startedAt":700000000.25})");
    EXPECT_EQ(JsonCoding::decode<GeneratedPage>(json), bare);

    GeneratedPage full = page(QStringLiteral("notes"), std::vector{read(1), read(2)});
    full.path = QStringLiteral("/home/r/notes/a.md");
    const Json written = JsonCoding::encode(full);
    // The helper gives the id in lower case; the stored form has it in upper case.
    EXPECT_EQ(written["documents"][0]["id"], "6A1B2C3D-0000-4000-8000-000000000001");
    EXPECT_EQ(JsonCoding::decode<GeneratedPage>(JsonCoding::parse(JsonCoding::compact(written))),
              full);
}

TEST(GeneratedPage, AnEmptyDocumentListStaysPresent) {
    const GeneratedPage empty = page(std::nullopt, std::vector<GeneratedPage::DocumentRead>{});
    const Json json = JsonCoding::encode(empty);
    // An empty list is written as [], not left out, because a missing key would read back as
    // absent and the two records are not equal.
    EXPECT_EQ(json["documents"], Json::array());
    const GeneratedPage back = JsonCoding::decode<GeneratedPage>(json);
    EXPECT_EQ(back, empty);
    EXPECT_NE(back, page(std::nullopt, std::nullopt));
}

TEST(GeneratedPage, OrderOfDocumentsMatters) {
    // Both hold the same two documents, so this fails if the list is compared as a set.
    EXPECT_NE(page(std::nullopt, std::vector{read(1), read(2)}),
              page(std::nullopt, std::vector{read(2), read(1)}));
}

TEST(GeneratedPage, RequiredMembersMissingFailAndUnknownOnesAreDropped) {
    const Json good = JsonCoding::encode(page(QStringLiteral("f"), std::vector{read(1)}));
    for (const char* key : {"question", "provider", "model", "format", "startedAt"}) {
        Json bad = good;
        bad.erase(key);
        EXPECT_THROW(JsonCoding::decode<GeneratedPage>(bad), JsonDecodeError) << key;
    }
    // A fault inside one listed document fails the whole record; the entry is not skipped.
    for (const char* key : {"id", "title"}) {
        Json bad = good;
        bad["documents"][0].erase(key);
        EXPECT_THROW(JsonCoding::decode<GeneratedPage>(bad), JsonDecodeError) << key;
    }
    Json wrongType = good;
    // Being optional excuses a missing or null folder, not one of the wrong type.
    wrongType["folder"] = 3;
    EXPECT_THROW(JsonCoding::decode<GeneratedPage>(wrongType), JsonDecodeError);

    Json extra = good;
    extra["tone"] = "dry";
    extra["path"] = nullptr;
    // Encoding again gives the first form: the unknown "tone" is not carried along, and the null
    // path is read as absent and so not written.
    EXPECT_EQ(JsonCoding::encode(JsonCoding::decode<GeneratedPage>(extra)), good);
}

TEST(GeneratedPage, EqualRecordsHashEqually) {
    const GeneratedPage one = page(QStringLiteral("src"), std::vector{read(1), read(2)});
    EXPECT_EQ(
        std::hash<GeneratedPage>{}(JsonCoding::decode<GeneratedPage>(JsonCoding::encode(one))),
        std::hash<GeneratedPage>{}(one));
}
