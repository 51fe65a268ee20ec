#pragma once

// Byte copies of the decoders. They move whole words and so may write up to kCopySlack bytes
// past the end of what they copy: every output buffer keeps that much room beyond its end.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lumera::LzfseCopy {

constexpr size_t kCopySlack = 32;

// Copies n bytes from a region that does not overlap the destination; reads up to 15 bytes
// past src + n as well.
inline void copyWide(uint8_t* dst, const uint8_t* src, size_t n) {
    uint8_t* const end = dst + n;
    do {
        std::memcpy(dst, src, 16);
        dst += 16;
        src += 16;
    } while (dst < end);
}

// Copies an earlier stretch of output `distance` bytes back, which may overlap what it writes
// (a short distance repeats a pattern).
inline void copyMatch(uint8_t* dst, size_t distance, size_t n) {
    const uint8_t* src = dst - distance;
    uint8_t* const end = dst + n;
    if (distance >= 16) {
        copyWide(dst, src, n);
        return;
    }
    if (distance < 8) {
        // Write the pattern out byte by byte until it repeats at a distance of 8 or more.
        size_t period = distance;
        while (period < 8)
            period += distance;
        for (size_t i = 0; i < period - distance && dst < end; ++i)
            *dst++ = *src++;
        src = dst - period;
    }
    while (dst < end) {
        std::memcpy(dst, src, 8);
        dst += 8;
        src += 8;
    }
}

} // namespace lumera::LzfseCopy
