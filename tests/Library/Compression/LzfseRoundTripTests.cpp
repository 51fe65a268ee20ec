/*
 * Compresses generated inputs and checks that decompressing gives the same bytes back. The
 * generators cover different mixes of literals and matches, and take a size and, apart from the
 * plain run, a seed, so a failure can be repeated. Sizes sit around the format's and encoder's
 * limits. Other cases walk the blocks of the compressed stream to see which kinds were chosen and
 * how many, and compare the compressed size with that of the reference fixtures.
 */
#include "Library/Compression/Lzfse.h"
#include "Library/Compression/LzfseBlockHeader.h"
#include "Library/Compression/LzfseTestSupport.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::LzfseTesting;

namespace {

QByteArray randomBytes(qsizetype size, uint64_t seed) {
    TestRandom random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(random.next());
    return bytes;
}

// Words from a small vocabulary: compresses like prose.
QByteArray text(qsizetype size, uint64_t seed) {
    static const char* const kWords[] = {"the ",  "reading ", "of ",   "a ",     "library ",
                                         "word ", "and ",     "page ", "quiet ", "margin, ",
                                         "to ",   "light. ",  "in ",   "Ünï ",   "日本 "};
    TestRandom random(seed);
    QByteArray bytes;
    // Whole words overshoot the size and are cut afterwards, possibly inside a UTF-8 character,
    // which is fine for byte data. The 15 must match the number of words in the table.
    while (bytes.size() < size)
        bytes += kWords[random.below(15)];
    return bytes.left(size);
}

// The result is cut to size, so the array is not closed and the last entry may be partial. Each
// paragraph is seeded by its index and differs from its neighbours.
QByteArray json(qsizetype size, uint64_t seed) {
    TestRandom random(seed);
    QByteArray bytes("[");
    for (int i = 0; bytes.size() < size; ++i) {
        bytes += "{\"id\":\"b" + QByteArray::number(i) +
                 "\",\"kind\":\"paragraph\",\"marks\":" + QByteArray::number(random.below(8)) +
                 ",\"text\":\"" + text(random.below(80), i) + "\"},";
    }
    return bytes.left(size);
}

QByteArray run(qsizetype size, char c) {
    return QByteArray(size, c);
}

// Incompressible halves around a repeated middle, so that matches cross block edges.
QByteArray mixed(qsizetype size, uint64_t seed) {
    QByteArray bytes = randomBytes(size / 3, seed) + text(size / 3, seed);
    // The last part takes what the two divisions left over, so 7 splits into 2, 2 and 3. Its seed
    // differs so that it does not repeat the first part.
    return bytes + randomBytes(size - bytes.size(), seed + 1);
}

// Bytes from a 16-letter alphabet: mostly literals, yet worth coding.
QByteArray skewed(qsizetype size, uint64_t seed) {
    TestRandom random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char('a' + random.below(16));
    return bytes;
}

// Short runs of three letters: a short match every few bytes.
QByteArray shortRuns(qsizetype size, uint64_t seed) {
    TestRandom random(seed);
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += QByteArray(1 + random.below(5), char('a' + random.below(3)));
    return bytes.left(size);
}

// The magics of the blocks of a stream, in order.
QList<QByteArray> blockMagics(const QByteArray& stream) {
    QList<QByteArray> magics;
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const QByteArray magic = stream.mid(at, 4);
        magics += magic;
        uint32_t a = 0, b = 0;
        // Near the end of the stream there may be fewer than 12 bytes left, as at the bvx$ marker;
        // the sizes then stay 0 and nothing is read past the end.
        if (at + 12 <= stream.size()) {
            std::memcpy(&a, bytes + at + 4, 4);
            std::memcpy(&b, bytes + at + 8, 4);
        }
        // A raw block has an 8-byte header and then its contents. An LZVN block has a 12-byte
        // header whose second size, b, is that of the payload. A bvx2 header varies in length, so
        // it has to be parsed.
        if (magic == "bvx-") {
            at += 8 + a;
        } else if (magic == "bvxn") {
            at += 12 + b;
        } else if (magic == "bvx2") {
            const auto h = LzfseBlockHeaderCoding::readV2(bytes + at, size_t(stream.size() - at));
            if (!h) break;
            at += h->headerBytes + h->literalPayloadBytes + h->lmdPayloadBytes;
        } else {
            // Reached at bvx$ or an unknown magic, which is already in the list by then.
            break;
        }
    }
    return magics;
}

QByteArray roundTrip(const QByteArray& input) {
    const std::optional<QByteArray> stream = Lzfse::compress(input);
    EXPECT_TRUE(stream.has_value());
    if (!stream) return {};
    // The input size is the limit, so output even one byte too long is refused.
    const std::optional<QByteArray> back = Lzfse::decompress(*stream, input.size());
    EXPECT_TRUE(back.has_value());
    return back.value_or(QByteArray());
}

} // namespace

TEST(LzfseRoundTrip, SizesOnEachSideOfEveryLimit) {
    // 8: smallest LZVN input; 4096: first compressed-block input; 40000: literals per block;
    // 315/316: longest literal run per triple; 2359/2360: longest match per triple;
    // 262139: farthest distance; 10000 triples per block (runs of 1-byte matches).
    const qsizetype sizes[] = {0,     1,     7,     8,     9,      315,    316,    2359,
                               2360,  4095,  4096,  4097,  39999,  40000,  40001,  40004,
                               65535, 65536, 65537, 80001, 262139, 262140, 262141, 300000};
    using Make = std::function<QByteArray(qsizetype)>;
    // Seven kinds at 24 sizes make 168 round trips, and the trace names the one that failed.
    const std::pair<const char*, Make> kinds[] = {
        {"random", [](qsizetype n) { return randomBytes(n, 1); }},
        {"text", [](qsizetype n) { return text(n, 2); }},
        {"json", [](qsizetype n) { return json(n, 3); }},
        {"run", [](qsizetype n) { return run(n, 'z'); }},
        {"mixed", [](qsizetype n) { return mixed(n, 4); }},
        {"skewed", [](qsizetype n) { return skewed(n, 5); }},
        {"short runs", [](qsizetype n) { return shortRuns(n, 6); }},
    };
    for (const auto& [kind, make] : kinds) {
        for (qsizetype size : sizes) {
            SCOPED_TRACE(std::string(kind) + " of " + std::to_string(size));
            const QByteArray input = make(size);
            EXPECT_TRUE(roundTrip(input) == input);
        }
    }
}

TEST(LzfseRoundTrip, FarMatchesAndManyShortMatches) {
    // A random stretch repeated at the farthest distance the format reaches, and past it.
    for (qsizetype gap : {262139 - 5000, 262139 - 4999, 262140, 300000}) {
        SCOPED_TRACE(gap);
        const QByteArray head = randomBytes(5000, 7);
        // The second copy of head starts gap bytes after the first, so gap is the distance of a
        // match between them. The first two gaps make inputs of 262139 and 262140 bytes. At 262140
        // and 300000 the first copy is out of reach, and the input must still come back whole.
        const QByteArray input = head + randomBytes(gap - head.size(), 8) + head;
        EXPECT_TRUE(roundTrip(input) == input);
    }
}

TEST(LzfseRoundTrip, LongInputsSpanSeveralCompressedBlocks) {
    // A block holds at most 40000 literals and 10000 triples: these inputs pass each limit.
    struct Case {
        const char* what;
        QByteArray input;
    };
    // The run needs a second block because one holds at most 10000 triples of 2359 match bytes, or
    // 23590000 bytes, and the input has 30000000.
    const Case cases[] = {
        {"literals", skewed(130000, 10)},
        {"triples", shortRuns(400000, 11)},
        {"long matches", run(30000000, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray stream = Lzfse::compress(c.input).value_or(QByteArray());
        const QList<QByteArray> magics = blockMagics(stream);
        EXPECT_GE(magics.count("bvx2"), 2);
        // One entry besides the bvx2 blocks means that no part of the input fell back to a raw or
        // LZVN block.
        EXPECT_EQ(magics.count("bvx2") + 1, magics.size()); // and the end of stream
        EXPECT_TRUE(Lzfse::decompress(stream, c.input.size()) == c.input);
    }
}

TEST(LzfseRoundTrip, BlockKindsFollowTheInputSize) {
    struct Case {
        QByteArray input;
        QByteArray firstMagic;
    };
    // The 7-byte input is below the 8 bytes LZVN needs and is stored raw. 928 bytes lie between 8
    // and 4096 and use LZVN, while 20000 is past 4096 and gets a compressed block.
    const Case cases[] = {
        {QByteArray(), "bvx$"},   {"{\"a\":1}", "bvx-"},
        {text(928, 5), "bvxn"},   {randomBytes(1000, 6), "bvx-"}, // LZVN would not make it smaller
        {text(20000, 5), "bvx2"},
    };
    for (const Case& c : cases) {
        const QByteArray stream = Lzfse::compress(c.input).value_or(QByteArray());
        EXPECT_EQ(stream.left(4), c.firstMagic) << c.input.size();
        EXPECT_TRUE(stream.endsWith("bvx$"));
    }
    EXPECT_EQ(Lzfse::compress(QByteArray()), QByteArray("bvx$"));
}

TEST(LzfseRoundTrip, FixturesCompressAboutAsWellAsTheReference) {
    for (const char* name : kFixtureNames) {
        SCOPED_TRACE(name);
        const QByteArray original = fixtureBytes(QString::fromLatin1(name) + ".raw");
        const QByteArray reference = fixtureBytes(QString::fromLatin1(name) + ".lzfse");
        const QByteArray ours = Lzfse::compress(original).value_or(QByteArray());
        // Allows 3 percent over the reference, rounded down: 1000 bytes may become 1030, but a
        // reference of 33 bytes or fewer leaves no slack.
        EXPECT_LE(ours.size(), reference.size() * 103 / 100);
        EXPECT_EQ(Lzfse::decompress(ours, original.size()), original);
    }
}
