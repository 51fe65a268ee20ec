/*
 * Decodes each stored .lzfse fixture and compares it with its .raw twin, first under a size limit
 * that fits exactly and then under one a byte too small.
 */
#include "Library/Lzfse.h"
#include "Library/LzfseTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;

using namespace lumera::LzfseTesting;

TEST(LzfseFixtures, ReferenceStreamsDecodeToTheirOriginals) {
    for (const char* name : kFixtureNames) {
        SCOPED_TRACE(name);
        const QByteArray stream = fixture(QString::fromLatin1(name) + ".lzfse");
        const QByteArray original = fixture(QString::fromLatin1(name) + ".raw");
        const std::optional<QByteArray> decoded = Lzfse::decompress(stream, original.size());
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(*decoded == original);
    }
}

TEST(LzfseFixtures, ReferenceStreamsOverTheLimitByOneByteAreRefused) {
    for (const char* name : kFixtureNames) {
        SCOPED_TRACE(name);
        const QByteArray stream = fixture(QString::fromLatin1(name) + ".lzfse");
        const QByteArray original = fixture(QString::fromLatin1(name) + ".raw");
        // The limit counts decoded bytes. A stream that would pass it gives no value at all,
        // rather than output cut short to fit.
        EXPECT_FALSE(Lzfse::decompress(stream, original.size() - 1).has_value());
    }
}
