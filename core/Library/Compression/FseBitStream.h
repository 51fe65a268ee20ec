#pragma once

// The bit streams under every FSE payload. The writer appends bits from the least significant
// end, byte after byte; the reader starts at the last byte and works back to the first, so the
// reader meets the values in the reverse of the order they were written.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lumera::Fse {

static_assert(std::endian::native == std::endian::little, "the codec loads words as stored");

inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store64(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, sizeof v);
}

// Reads a stream backwards. The last byte may be partly used: `finalBits` in [-7, 0] says how
// many of its high bits are padding. Refills may look at bytes in front of the stream (down to
// `floor`, still inside the block); `withinStream` tells afterwards whether the values taken
// all came from the stream itself.
//
// The bits not yet taken sit at the top of the word, so taking n of them is two shifts. Below
// them lie only zeros or the stream's own next bits, so a refill can OR a whole word in.
class BitReader {
public:
    // Every refill leaves at least this many bits ready: enough for one L, M, D triple or four
    // literals without another refill.
    static constexpr int kReadyBits = 56;

    bool init(const uint8_t* floor, const uint8_t* start, const uint8_t* end, int finalBits) {
        start_ = start;
        floor_ = floor;
        if (finalBits < -7 || finalBits > 0 || end < start) return false;
        // A partial last byte is read as part of a whole word; a full one as seven bytes.
        const int loadBytes = finalBits == 0 ? 7 : 8;
        if (end - floor < loadBytes) return false;
        pos_ = end - loadBytes;
        uint64_t word = 0;
        std::memcpy(&word, pos_, loadBytes);
        count_ = 8 * loadBytes + finalBits;
        // The padding bits above the stream must be zero.
        if (count_ < 64 && (word >> count_) != 0) return false;
        accum_ = word << (64 - count_);
        return true;
    }

    void refill() {
        if (pos_ - floor_ >= 8) {
            // The bytes just below pos_ follow the bits still held, the highest byte first.
            accum_ |= load64(pos_ - 8) >> count_;
            const int bytes = (63 - count_) >> 3;
            count_ += bytes << 3;
            pos_ -= bytes;
            return;
        }
        refillNearFloor();
    }

    // Takes the next n bits (n <= count); at most kReadyBits between refills.
    uint64_t pull(int n) {
        const uint64_t value = (accum_ >> 1) >> (63 - n);
        accum_ <<= n;
        count_ -= n;
        return value;
    }

    bool withinStream() const { return !ranDry_ && int64_t(count_) + 8 * (pos_ - start_) >= 0; }

private:
    void refillNearFloor() {
        while (count_ <= 55 && pos_ > floor_) {
            accum_ |= uint64_t(*--pos_) << (56 - count_);
            count_ += 8;
        }
        // Nothing left to read: the zeros below stand in, and the overrun is remembered.
        while (count_ <= 55) {
            count_ += 8;
            ranDry_ = true;
        }
    }

    const uint8_t* floor_ = nullptr;
    const uint8_t* start_ = nullptr;
    const uint8_t* pos_ = nullptr;
    uint64_t accum_ = 0;
    int count_ = 0;
    bool ranDry_ = false;
};

// Writes a stream forwards into a buffer with at least 8 spare bytes past the last flush.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : out_(out) {}

    // Appends the low n bits of value; at most 64 bits may wait between flushes.
    void push(uint64_t value, int n) {
        accum_ |= value << count_;
        count_ += n;
    }

    void flush() {
        store64(out_, accum_);
        const int bytes = count_ >> 3;
        out_ += bytes;
        accum_ = bytes == 8 ? 0 : accum_ >> (8 * bytes);
        count_ &= 7;
    }

    // Writes the last partial byte; returns the final-bits value in [-7, 0] for the header.
    int finish() {
        flush();
        if (count_ == 0) return 0;
        store64(out_, accum_);
        ++out_;
        const int finalBits = count_ - 8;
        accum_ = 0;
        count_ = 0;
        return finalBits;
    }

    uint8_t* position() const { return out_; }

private:
    uint8_t* out_;
    uint64_t accum_ = 0;
    int count_ = 0;
};

} // namespace lumera::Fse
