#include "Reading/Layout/FontFile.h"
#include "Reading/Layout/FontRegistry.h"
#include "Reading/Layout/LayoutTestSupport.h"

#include <QFile>
#include <QRawFont>
#include <QtEndian>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// Installed by the setup script beside the checkout.
QByteArray shippedWoff(const char* file) {
    QFile font(QStringLiteral(LUMERA_FIXTURES_DIR "/../../third_party_assets/node_modules/@fontsource/") +
               QString::fromLatin1(file));
    return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
}

TEST(FontFileTests, UnwrapsAndRenamesAShippedFile) {
    LayoutTest::ensureApplication();
    const QByteArray woff = shippedWoff("literata/files/literata-cyrillic-600-italic.woff");
    ASSERT_FALSE(woff.isEmpty());
    const std::optional<QByteArray> plain = FontFile::unwrapped(woff);
    ASSERT_TRUE(plain);
    const QRawFont wrapped(woff, 12), unwrapped(*plain, 12);
    ASSERT_TRUE(unwrapped.isValid());
    EXPECT_EQ(qFromBigEndian<quint32>(plain->constData()), 0x00010000u); // TrueType outlines
    for (const char* table : {"cmap", "glyf", "GPOS", "name"})
        EXPECT_EQ(unwrapped.fontTable(table), wrapped.fontTable(table)) << table;
    EXPECT_EQ(FontFile::table(*plain, "name"), wrapped.fontTable("name"));
    EXPECT_FALSE(FontFile::table(*plain, "zzzz"));
    // The directory lists the tables in the same order with the checksums the WOFF file
    // keeps (the head table's own is taken with its file checksum left out).
    const auto big32 = [](const QByteArray& bytes, qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
    const int tables = qFromBigEndian<quint16>(woff.constData() + 12);
    ASSERT_EQ(qFromBigEndian<quint16>(plain->constData() + 4), tables);
    for (int i = 0; i < tables; ++i) {
        const qsizetype entry = 44 + 20 * qsizetype(i), record = 12 + 16 * qsizetype(i);
        EXPECT_EQ(big32(*plain, record), big32(woff, entry));
        if (big32(woff, entry) == 0x68656164) continue; // "head"
        EXPECT_EQ(big32(*plain, record + 4), big32(woff, entry + 16)) << i;
    }

    const std::optional<QByteArray> renamed = FontFile::renamed(*plain, ".Literata cyrillic", "SemiBold Italic");
    ASSERT_TRUE(renamed);
    const QRawFont font(*renamed, 12);
    EXPECT_EQ(font.familyName(), ".Literata cyrillic");
    EXPECT_EQ(font.styleName(), "SemiBold Italic");
    // Only the family and style change: the glyphs and the PostScript name stay.
    EXPECT_EQ(font.fontTable("glyf"), unwrapped.fontTable("glyf"));
    EXPECT_EQ(font.fontTable("cmap"), unwrapped.fontTable("cmap"));
    EXPECT_EQ(FontRegistry::postScriptName(font.fontTable("name")),
              FontRegistry::postScriptName(unwrapped.fontTable("name")));
    EXPECT_TRUE(font.supportsCharacter(QChar(0x0416)));
}

TEST(FontFileTests, RefusesWhatItCannotRead) {
    const QByteArray woff = shippedWoff("literata/files/literata-greek-400-normal.woff");
    ASSERT_FALSE(woff.isEmpty());
    const std::optional<QByteArray> plain = FontFile::unwrapped(woff);
    ASSERT_TRUE(plain);
    // A table whose deflated bytes do not give its stated size.
    QByteArray wrongSize = woff;
    qToBigEndian<quint32>(qFromBigEndian<quint32>(woff.constData() + 44 + 12) + 1, wrongSize.data() + 44 + 12);
    // A table said to be larger than any font's.
    QByteArray huge = woff;
    qToBigEndian<quint32>(0x7fffffff, huge.data() + 44 + 12);
    for (const QByteArray& bad : {QByteArray(), woff.left(60), woff.left(woff.size() / 2), *plain, wrongSize, huge})
        EXPECT_FALSE(FontFile::unwrapped(bad)) << bad.size();
    for (const QByteArray& bad : {QByteArray(), woff, plain->left(40), plain->left(plain->size() / 3)}) {
        EXPECT_FALSE(FontFile::renamed(bad, "A", "Regular")) << bad.size();
        EXPECT_FALSE(FontFile::table(bad, "name")) << bad.size();
    }
}

} // namespace
} // namespace lumera
