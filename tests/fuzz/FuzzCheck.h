#pragma once

// What the fuzz targets of outside input share: a check that stops the run, and the bytes
// as Qt holds them.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace lumera::fuzz {

inline void require(bool condition) {
    if (!condition) std::abort();
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace lumera::fuzz
