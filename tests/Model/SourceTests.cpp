/*
 * Checks a document's source: its partial flag, its equality and its JSON form, with and without a
 * file record. Reading accepts null or unknown members but throws on values it cannot use, while
 * writing leaves out whatever is absent.
 */
#include "Model/Source.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(Source, PartialOnlyWhenSetTrue) {
    // partial starts out unset, a third state besides true and false, and must answer like false.
    Source source{Source::Kind::web};
    EXPECT_FALSE(source.isPartial());
    source.partial = false;
    EXPECT_FALSE(source.isPartial());
    source.partial = true;
    EXPECT_TRUE(source.isPartial());
}

TEST(Source, RecordTakesPartInEquality) {
    Source a{Source::Kind::file, std::nullopt, QUrl("file:///tmp/a.md")};
    Source b = a;
    b.record = SourceRecord{Date{10}, 120, 1.5, "ab"};
    EXPECT_NE(a, b);
    a.record = SourceRecord{Date{10}, 120, 1.5, "ab"};
    EXPECT_EQ(a, b);
    // Clearing one member inside the record is enough to make the sources differ.
    a.record->size = std::nullopt;
    EXPECT_NE(a, b);
}

TEST(SourceCoding, RoundTripsEveryMember) {
    // The spaces in this path show that the address is stored percent-encoded.
    Source source{Source::Kind::file, "Notes", QUrl::fromLocalFile("/home/ann/My Notes/a b.md"),
                  true};
    source.record = SourceRecord{Date{12.25}, 2048, 1700000000.123456, QString(64, 'f')};
    const Json encoded = JsonCoding::encode(source);
    EXPECT_EQ(encoded["url"], "file:///home/ann/My%20Notes/a%20b.md");
    // The first 31 characters end inside the key after size. This checks the order of the keys
    // without depending on how the long fraction is printed.
    EXPECT_EQ(JsonCoding::compact(encoded["record"]).substr(0, 31),
              R"({"at":12.25,"size":2048,"modifi)");
    EXPECT_EQ(JsonCoding::decode<Source>(JsonCoding::parse(JsonCoding::compact(encoded))), source);

    // The query and the fragment are part of the address and must survive.
    Source web{Source::Kind::web, std::nullopt, QUrl("https://example.com/a?q=1#top")};
    EXPECT_EQ(JsonCoding::decode<Source>(JsonCoding::encode(web)), web);
}

TEST(SourceCoding, AbsentMembers) {
    Source bare{Source::Kind::paste};
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(bare)), R"({"kind":"paste"})");
    EXPECT_EQ(JsonCoding::decode<Source>(JsonCoding::parse(
                  R"({"kind":"paste","app":null,"url":null,"partial":null,"record":null,"x":1})")),
              bare);

    // An address that could not be read back is left out rather than spoiling the document.
    Source empty{Source::Kind::web, std::nullopt, QUrl()};
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(empty)), R"({"kind":"web"})");
}

TEST(SourceCoding, RecordNeedsOnlyItsDate) {
    EXPECT_EQ(JsonCoding::decode<SourceRecord>(JsonCoding::parse(R"({"at":0})")),
              SourceRecord{Date{0}});
    // A whole date is written with its fraction, 3.0, though the integer 0 above is read just as
    // well.
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(SourceRecord{Date{3}})), R"({"at":3.0})");
    for (const char* bad :
         {R"({"size":3})", R"({"at":"now"})", R"({"at":1,"size":1.5})", R"({"at":1,"hash":7})"})
        EXPECT_THROW(JsonCoding::decode<SourceRecord>(JsonCoding::parse(bad)), JsonDecodeError)
            << bad;
}

TEST(SourceCoding, UnreadableValuesFail) {
    // An empty url is refused here, which is why the writer has to omit an empty address: a stored
    // "" would make the whole source unreadable. The number 1 does not pass for true.
    for (const char* bad : {R"({})", R"({"kind":"clipboard"})", R"({"kind":"web","url":""})",
                            R"({"kind":"web","url":"http://[::1"})", R"({"kind":"web","url":5})",
                            R"({"kind":"web","partial":1})"})
        EXPECT_THROW(JsonCoding::decode<Source>(JsonCoding::parse(bad)), JsonDecodeError) << bad;
}
