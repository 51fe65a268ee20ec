#pragma once

#include <QString>

namespace lumera {

// Names in the order a file manager lists them: runs of digits compare by their value,
// letter case and character width decide only when nothing else does, and the user's
// locale collates the rest. Safe to call from any thread.
namespace NaturalOrder {

// Negative, zero or positive as `a` goes before, with or after `b`.
int compare(const QString& a, const QString& b);

inline bool before(const QString& a, const QString& b) {
    return compare(a, b) < 0;
}

} // namespace NaturalOrder

} // namespace lumera
