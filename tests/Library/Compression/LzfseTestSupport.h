#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace lumera::LzfseTesting {

inline QByteArray fixtureBytes(const QString& name) {
    QFile file(QStringLiteral(LUMERA_FIXTURES_DIR "/lzfse/") + name);
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

// The streams made by the reference encoder; NAME.raw is the original of NAME.lzfse.
inline const char* const kFixtureNames[] = {"tiny", "small-json", "medium-text", "unicode",
                                            "random"};

// A small deterministic generator (xorshift) for test data.
class TestRandom {
public:
    explicit TestRandom(uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ull + 1) {}
    uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    uint32_t below(uint32_t n) { return uint32_t(next() % n); }

private:
    uint64_t state_;
};

inline QByteArray le32(uint32_t v) {
    char bytes[4];
    std::memcpy(bytes, &v, 4);
    return QByteArray(bytes, 4);
}

// A stream of one LZVN block around `payload` (which must end with the end-of-stream opcode).
inline QByteArray lzvnStream(uint32_t rawBytes, const QByteArray& payload) {
    return QByteArray("bvxn") + le32(rawBytes) + le32(uint32_t(payload.size())) + payload +
           QByteArray("bvx$");
}

inline QByteArray lzvnEnd() {
    return QByteArray("\x06\0\0\0\0\0\0\0", 8);
}

} // namespace lumera::LzfseTesting
