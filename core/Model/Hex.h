#pragma once

#include <QByteArray>
#include <QString>

namespace lumera {

// Each byte as two lowercase hexadecimal digits, no separators.
inline QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

} // namespace lumera
