#include "Model/Source.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(Source, PartialOnlyWhenSetTrue) {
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
    a.record->size = std::nullopt;
    EXPECT_NE(a, b);
}
