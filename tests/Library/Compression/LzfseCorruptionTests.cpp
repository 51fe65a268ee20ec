/*
 * Feeds damaged, hand-built and over-limit LZFSE streams to the decoder and checks that they are
 * refused, or that whatever still decodes stays within the limit. Damage starts from a fixture
 * that decodes: raw bytes are cut or flipped, or its bvx2 header is parsed, edited as a struct and
 * written back in front of the unchanged payload. Small raw and LZVN blocks are spelled out byte
 * by byte. The cases about output room call LzfseDecoder::decode directly, with an output object
 * that records what the decoder asks for.
 */
#include "Library/Compression/Lzfse.h"
#include "Library/Compression/LzfseBlockHeader.h"
#include "Library/Compression/LzfseDecoder.h"
#include "Library/Compression/LzfseTestSupport.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace lumera;
using namespace lumera::LzfseTesting;

namespace {

// 1 MiB. Twenty copies of medium-text plus two smaller fixtures still decode under it further
// down, so a refusal at this limit points to the damage and not to the size.
constexpr qsizetype kLimit = 1 << 20;

// Re-stores the bvx2 header at the front of `stream` after `change` edits it.
template <class Change> QByteArray withHeader(const QByteArray& stream, Change change) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    std::optional<LzfseBlockHeader> header =
        LzfseBlockHeaderCoding::readV2(bytes, size_t(stream.size()));
    EXPECT_TRUE(header.has_value());
    // decompress refuses an empty stream too, so a caller that expects a refusal would still pass
    // here; the EXPECT above is what reports the unreadable header.
    if (!header) return {};
    // Saved before the edit, because the rewritten header can have another length: the packed
    // frequency codes vary in width. The payload must be taken from where the old header ended.
    const qsizetype oldSize = qsizetype(header->headerBytes);
    change(*header);
    QByteArray stored(LzfseBlockHeaderCoding::kMaxV2Bytes, '\0');
    const size_t size =
        LzfseBlockHeaderCoding::writeV2(*header, reinterpret_cast<uint8_t*>(stored.data()));
    return stored.left(qsizetype(size)) + stream.mid(oldSize);
}

} // namespace

// The longest prefix lacks just the last byte of the bvx$ marker, so a stream whose data blocks
// are all complete must still be refused without its end.
TEST(LzfseCorruption, EveryTruncationIsRefused) {
    for (const char* name : {"tiny", "small-json", "unicode", "medium-text"}) {
        SCOPED_TRACE(name);
        const QByteArray stream = fixtureBytes(QString::fromLatin1(name) + ".lzfse");
        for (qsizetype size = 0; size < stream.size(); ++size) {
            EXPECT_FALSE(Lzfse::decompress(stream.left(size), kLimit)) << "prefix " << size;
        }
    }
}

TEST(LzfseCorruption, FlippedBytesNeverReadOrWriteOutOfBounds) {
    // The sanitizers watch the accesses; a flip that still decodes must respect the limit.
    const QByteArray stream = fixtureBytes("unicode.lzfse");
    for (qsizetype i = 0; i < stream.size(); ++i) {
        // Tries each single-bit change on its own, from a fresh copy. A flip inside literal data
        // may decode to other bytes, so the content is not compared.
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray damaged = stream;
            damaged[i] = char(damaged[i] ^ (1 << bit));
            const auto decoded = Lzfse::decompress(damaged, 20000);
            if (decoded) {
                EXPECT_LE(decoded->size(), 20000);
            }
        }
    }
}

TEST(LzfseCorruption, DamagedCompressedHeadersAreRefused) {
    const QByteArray stream = fixtureBytes("unicode.lzfse");
    // The control: reading and rewriting the header with no edit must still decode, otherwise the
    // refusals below would prove nothing about the edits.
    ASSERT_TRUE(Lzfse::decompress(withHeader(stream, [](LzfseBlockHeader&) {}), kLimit));
    struct Case {
        const char* what;
        void (*change)(LzfseBlockHeader&);
    };
    // freq holds the L, M, D and literal tables in one array (20 + 20 + 64 + 256 = 360), so index
    // 0 is an L entry and 359 the last literal entry. There are 64 L and M states and 256 D
    // states, so 64 and 256 are the first values out of range. 40004 is the first multiple of four
    // above the 40000 literals a block may hold.
    const Case cases[] = {
        {"L frequencies sum past the states", [](LzfseBlockHeader& h) { h.freq[0] += 1; }},
        {"literal frequencies sum short", [](LzfseBlockHeader& h) { h.freq[359] -= 1; }},
        {"L state out of range", [](LzfseBlockHeader& h) { h.lState = 64; }},
        {"D state out of range", [](LzfseBlockHeader& h) { h.dState = 256; }},
        {"M state out of range", [](LzfseBlockHeader& h) { h.mState = 1023; }},
        {"raw size one more", [](LzfseBlockHeader& h) { h.rawBytes += 1; }},
        {"raw size one less", [](LzfseBlockHeader& h) { h.rawBytes -= 1; }},
        {"matches past the payload", [](LzfseBlockHeader& h) { h.matchCount += 100; }},
        {"too many literals", [](LzfseBlockHeader& h) { h.literalCount = 40004; }},
        {"payload past the end", [](LzfseBlockHeader& h) { h.lmdPayloadBytes += 5; }},
        {"final bits moved",
         [](LzfseBlockHeader& h) { h.literalBits = h.literalBits == 0 ? -1 : 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Lzfse::decompress(withHeader(stream, c.change), kLimit));
    }
}

TEST(LzfseCorruption, WrongMagicsAreRefused) {
    const QByteArray stream = fixtureBytes("small-json.lzfse");
    // The length is passed as 4 when the QByteArray is built, since the last magic is all NUL
    // bytes and would otherwise become an empty string.
    for (const char* magic : {"bvx3", "bvxN", "BVXn", "\0\0\0\0"}) {
        QByteArray damaged = stream;
        damaged.replace(0, 4, QByteArray(magic, 4));
        EXPECT_FALSE(Lzfse::decompress(damaged, kLimit)) << magic;
    }
    EXPECT_FALSE(Lzfse::decompress(QByteArray("bvx"), kLimit));
    // No bytes at all is not a valid empty stream; that needs at least the bvx$ marker.
    EXPECT_FALSE(Lzfse::decompress(QByteArray(), kLimit));
}

// The string is split after \xe2 because a and b are hex digits and would be read as part of the
// escape. Lengths are given wherever a payload holds NUL bytes.
TEST(LzfseCorruption, HandMadeLzvnBlocks) {
    // 0xe2 "ab": two literals; 00 xx: a three-byte match at distance xx.
    const QByteArray literals("\xe2"
                              "ab",
                              3);
    struct Case {
        const char* what;
        uint32_t raw;
        QByteArray payload;
        // Without a value the stream must be refused, which differs from decoding to an empty
        // array.
        std::optional<QByteArray> expected;
    };
    // In the first case the match copies from two bytes back and reads bytes it has just written:
    // ab, then a, b, a gives ababa. Distance 3 would reach one byte before the output. The \xef
    // opcode claims 15 literals where 10 payload bytes follow; its declared size of 16 leaves room
    // for them, so the payload's end is what stops it.
    const Case cases[] = {
        {"match within the output", 5, literals + QByteArray("\x00\x02", 2) + lzvnEnd(),
         QByteArray("ababa")},
        {"distance before the start", 5, literals + QByteArray("\x00\x03", 2) + lzvnEnd(), {}},
        {"distance zero", 5, literals + QByteArray("\x00\x00", 2) + lzvnEnd(), {}},
        {"repeat with no distance yet", 5, literals + QByteArray("\xf3", 1) + lzvnEnd(), {}},
        {"declared size too large", 6, literals + QByteArray("\x00\x02", 2) + lzvnEnd(), {}},
        {"declared size too small", 4, literals + QByteArray("\x00\x02", 2) + lzvnEnd(), {}},
        {"undefined opcode", 5, literals + QByteArray("\x1e", 1) + lzvnEnd(), {}},
        {"no end of stream", 2, literals, {}},
        {"bytes after the end of stream", 2, literals + lzvnEnd() + QByteArray("x"), {}},
        {"literals past the payload",
         16,
         QByteArray("\xef"
                    "ab",
                    3) +
             lzvnEnd(),
         {}},
        {"nops are skipped", 2, QByteArray("\x0e\x16", 2) + literals + lzvnEnd(), QByteArray("ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Lzfse::decompress(lzvnStream(c.raw, c.payload), kLimit), c.expected);
    }
}

TEST(LzfseCorruption, UncompressedBlocksAndTheLimit) {
    const QByteArray stream =
        QByteArray("bvx-") + le32(5) + "hello" + "bvx-" + le32(1) + "!" + "bvx$";
    EXPECT_EQ(Lzfse::decompress(stream, 6), QByteArray("hello!"));
    // The limit covers the blocks together: the first one fits in 5 bytes, but the second brings
    // the total to 6.
    EXPECT_FALSE(Lzfse::decompress(stream, 5));
    // The block claims 6 bytes but carries 5, so it swallows the b of the end marker and leaves
    // vx$, which is no block.
    EXPECT_FALSE(Lzfse::decompress(QByteArray("bvx-") + le32(6) + "hello" + "bvx$", kLimit));
    EXPECT_EQ(Lzfse::decompress(QByteArray("bvx$"), 0), QByteArray());
    // A declared size far past the limit is refused before anything is allocated for it.
    EXPECT_FALSE(Lzfse::decompress(QByteArray("bvx-") + le32(0xffffffff) + "bvx$", kLimit));
}

namespace {

// Records the largest room the decoder asks for.
class RecordingOutput : public LzfseOutput {
public:
    // Resizing keeps earlier contents but may move them, so a pointer from one request must not be
    // used after the next.
    uint8_t* reserve(size_t bytes) override {
        ++requests;
        largest = std::max(largest, bytes);
        storage.resize(bytes);
        return storage.data();
    }
    int requests = 0;
    size_t largest = 0;
    std::vector<uint8_t> storage;
};

} // namespace

TEST(LzfseCorruption, DeclaredSizesNeverBuyMoreRoomThanTheLimit) {
    // Each block claims far more output than the limit allows, or than its payload could make.
    const QByteArray text = fixtureBytes("medium-text.lzfse");
    QByteArray hugeCompressed =
        withHeader(text, [](LzfseBlockHeader& h) { h.rawBytes = 1u << 30; });
    const QByteArray streams[] = {
        QByteArray("bvx-") + le32(0x7fffffff) + "bvx$",
        lzvnStream(0x7fffffff, QByteArray("\xe2"
                                          "ab",
                                          3) +
                                   lzvnEnd()),
        hugeCompressed,
        text, // an honest stream whose output is over the limit
    };
    constexpr size_t kSmallLimit = 4096;
    for (const QByteArray& stream : streams) {
        RecordingOutput output;
        EXPECT_FALSE(LzfseDecoder::decode(reinterpret_cast<const uint8_t*>(stream.data()),
                                          size_t(stream.size()), kSmallLimit, output));
        // The decoder may ask for kSpareBytes beyond the limit as working room. If it refuses
        // before asking, largest stays 0 and this holds as well.
        EXPECT_LE(output.largest, kSmallLimit + LzfseDecoder::kSpareBytes);
    }
}

TEST(LzfseCorruption, TheOutputIsMadeOnceAtItsDeclaredSize) {
    // Raw, LZVN and several compressed blocks: growing block by block would copy the output.
    QByteArray original = fixtureBytes("tiny.raw") + fixtureBytes("small-json.raw");
    // Dropping the last four bytes removes each fixture's bvx$ marker, so that the blocks run on
    // as one stream with a single end.
    QByteArray stream =
        fixtureBytes("tiny.lzfse").chopped(4) + fixtureBytes("small-json.lzfse").chopped(4);
    const QByteArray text = fixtureBytes("medium-text.raw");
    const QByteArray textBlocks = fixtureBytes("medium-text.lzfse").chopped(4);
    for (int i = 0; i < 20; ++i) {
        original += text;
        stream += textBlocks;
    }
    stream += "bvx$";
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.constData());
    RecordingOutput output;
    ASSERT_EQ(LzfseDecoder::decode(bytes, size_t(stream.size()), kLimit, output),
              size_t(original.size()));
    // One request of the exact total means the declared sizes of all blocks are added up before
    // the first is decoded.
    EXPECT_EQ(output.requests, 1);
    EXPECT_EQ(output.largest, size_t(original.size()) + LzfseDecoder::kSpareBytes);
    // The storage also includes the spare bytes, so only the decoded part is compared.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(output.storage.data()), original.size()),
              original);
    // Bytes past the end-of-stream block are neither read nor counted.
    RecordingOutput trailing;
    // The tail claims 16777215 bytes, far over kLimit, and has no payload. Counting it would make
    // the decode fail or change the size asked for.
    const QByteArray withTail = stream + "bvx-" + le32(0xffffff);
    EXPECT_EQ(LzfseDecoder::decode(reinterpret_cast<const uint8_t*>(withTail.constData()),
                                   size_t(withTail.size()), kLimit, trailing),
              size_t(original.size()));
    EXPECT_EQ(trailing.largest, output.largest);
}

TEST(LzfseCorruption, CompressedMatchesBeforeTheStartAreRefused) {
    // 45000 random bytes fill a raw block (a block holds 40000 literals); the next block copies
    // the start of them. Without the raw block its matches reach before the output's start.
    TestRandom random(12);
    QByteArray input(45000, '\0');
    for (char& c : input)
        c = char(random.next());
    input += input.left(30000);
    const QByteArray stream = Lzfse::compress(input).value_or(QByteArray());
    ASSERT_EQ(stream.left(4), "bvx-");
    EXPECT_EQ(Lzfse::decompress(stream, input.size()), input);
    uint32_t raw = 0;
    std::memcpy(&raw, stream.constData() + 4, 4);
    // Skips the raw block: 4 bytes of magic, 4 of size, then its contents.
    const QByteArray rest = stream.mid(8 + qsizetype(raw));
    ASSERT_EQ(rest.left(4), "bvx2");
    // The limit is that of the whole input, so the shorter remainder is not refused for its size.
    EXPECT_FALSE(Lzfse::decompress(rest, input.size()));
}
