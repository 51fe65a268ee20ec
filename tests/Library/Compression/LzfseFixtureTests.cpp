/*
 * Decodes streams made by the reference encoder and compares them with their originals, using the
 * exact original size as the limit and then one byte less. It also rewrites the first bvx2 header
 * of a fixture as a bvx1 header, keeping the payload, to check that both forms decode alike and
 * that bad plain fields are refused. A last case joins the blocks of three fixtures into one
 * stream.
 */
#include "Library/Compression/Lzfse.h"
#include "Library/Compression/LzfseBlockHeader.h"
#include "Library/Compression/LzfseTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;

using namespace lumera::LzfseTesting;

TEST(LzfseFixtures, ReferenceStreamsDecodeToTheirOriginals) {
    for (const char* name : kFixtureNames) {
        SCOPED_TRACE(name);
        const QByteArray stream = fixtureBytes(QString::fromLatin1(name) + ".lzfse");
        const QByteArray original = fixtureBytes(QString::fromLatin1(name) + ".raw");
        // A limit equal to the output size must be enough; the next test shows that one byte less
        // is not.
        const std::optional<QByteArray> decoded = Lzfse::decompress(stream, original.size());
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(*decoded == original);
    }
}

TEST(LzfseFixtures, ReferenceStreamsOverTheLimitByOneByteAreRefused) {
    for (const char* name : kFixtureNames) {
        SCOPED_TRACE(name);
        const QByteArray stream = fixtureBytes(QString::fromLatin1(name) + ".lzfse");
        const QByteArray original = fixtureBytes(QString::fromLatin1(name) + ".raw");
        EXPECT_FALSE(Lzfse::decompress(stream, original.size() - 1).has_value());
    }
}

namespace {

// The same block with its header stored plainly (bvx1): every field at its natural width.
QByteArray asPlainHeader(const QByteArray& stream, void (*change)(LzfseBlockHeader&, QByteArray&)) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    std::optional<LzfseBlockHeader> h =
        LzfseBlockHeaderCoding::readV2(bytes, size_t(stream.size()));
    if (!h) return {};
    // Field order fixes the offsets the edits below rely on: raw size at 4, payload total at 8,
    // literal bits at 28, the four literal states from 32, LMD bits at 40 and the frequencies from
    // 50.
    QByteArray plain = QByteArray("bvx1") + le32(h->rawBytes) +
                       le32(h->literalPayloadBytes + h->lmdPayloadBytes) + le32(h->literalCount) +
                       le32(h->matchCount) + le32(h->literalPayloadBytes) +
                       le32(h->lmdPayloadBytes) + le32(uint32_t(h->literalBits));
    auto le16 = [](uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    for (uint16_t state : h->literalState)
        plain += le16(state);
    plain += le32(uint32_t(h->lmdBits)) + le16(h->lState) + le16(h->mState) + le16(h->dState);
    for (uint16_t f : h->freq)
        plain += le16(f);
    // 50 bytes of fields plus 360 frequencies of two bytes each.
    EXPECT_EQ(plain.size(), 770);
    // The fields are already written out by now, so an edit has to change the bytes; the header is
    // passed to supply values.
    change(*h, plain);
    return plain + stream.mid(qsizetype(h->headerBytes));
}

// Replaces four bytes with four, so the offsets after it stay valid.
void put32At(QByteArray& bytes, qsizetype at, uint32_t v) {
    bytes.replace(at, 4, le32(v));
}

} // namespace

TEST(LzfseFixtures, PlainHeaderBlocksDecodeLikePackedOnes) {
    const QByteArray stream = fixtureBytes("medium-text.lzfse");
    const QByteArray original = fixtureBytes("medium-text.raw");
    const QByteArray plain = asPlainHeader(stream, [](LzfseBlockHeader&, QByteArray&) {});
    EXPECT_EQ(Lzfse::decompress(plain, original.size()), original);

    struct Case {
        const char* what;
        void (*change)(LzfseBlockHeader&, QByteArray&);
    };
    // Bytes 0 and 4 at offset 32 make the little-endian state 1024, the first past the 1024
    // literal states (0 to 1023). Final bit counts run from -7 to 0, so -8 and 1 lie just outside
    // on either side.
    const Case cases[] = {
        {"literal state out of range",
         [](LzfseBlockHeader&, QByteArray& p) { p[32] = 0, p[33] = 4; }},
        {"payload sizes disagree",
         [](LzfseBlockHeader& h, QByteArray& p) {
             // The total at offset 8 must equal the literal and LMD payload sizes added together.
             put32At(p, 8, h.literalPayloadBytes + h.lmdPayloadBytes + 1);
         }},
        {"final bits out of range",
         [](LzfseBlockHeader&, QByteArray& p) { put32At(p, 28, uint32_t(-8)); }},
        {"final bits positive", [](LzfseBlockHeader&, QByteArray& p) { put32At(p, 40, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Lzfse::decompress(asPlainHeader(stream, c.change), original.size()));
    }
}

TEST(LzfseFixtures, BlocksOfEveryKindFollowOneAnother) {
    // Raw, LZVN and compressed blocks one after another in a single stream.
    const QByteArray tiny = fixtureBytes("tiny.lzfse");
    const QByteArray json = fixtureBytes("small-json.lzfse");
    const QByteArray text = fixtureBytes("medium-text.lzfse");
    // Each fixture loses its own bvx$ marker, and one is added at the very end.
    const QByteArray stream = tiny.chopped(4) + json.chopped(4) + text.chopped(4) + "bvx$";
    const QByteArray original =
        fixtureBytes("tiny.raw") + fixtureBytes("small-json.raw") + fixtureBytes("medium-text.raw");
    EXPECT_EQ(Lzfse::decompress(stream, original.size()), original);
}
