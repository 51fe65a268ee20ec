/*
 * Decodes a cited file from its smallest stored form, then removes each required key in turn and
 * expects decoding to throw rather than fill in a default.
 */
#include "Model/CitedFile.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(CitedFile, NeedsItsRecordLinesAndPlaces) {
    const Json good = Json::parse(R"({"record":{"at":1.5},"lines":["a"],"places":1})");
    EXPECT_EQ(JsonCoding::decode<CitedFile>(good),
              (CitedFile{SourceRecord{Date{1.5}}, {QStringLiteral("a")}, 1, std::nullopt}));
    for (const char* key : {"record", "lines", "places"}) {
        Json bad = good;
        bad.erase(key);
        EXPECT_THROW(JsonCoding::decode<CitedFile>(bad), JsonDecodeError) << key;
    }
}
