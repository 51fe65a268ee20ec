#pragma once

#include "Model/Hashing.h"

#include <QString>
#include <vector>

namespace lumera {

// Recognises text that looks like a credential, by kind and line, so that it is held back
// before it reaches a model. What it finds is reported to the caller only, never logged.
namespace SecretScan {

struct Hit {
    QString kind; // one of the detector kinds, such as "AWS key"
    qint64 line;  // 1-based; only line feeds start lines

    friend bool operator==(const Hit&, const Hit&) = default;
};

// Each kind and line once, ordered by line and then by kind.
std::vector<Hit> hits(const QString& text);
// The kinds found, each once, in the order of the hits.
std::vector<QString> kinds(const QString& text);

} // namespace SecretScan

} // namespace lumera

template <> struct std::hash<lumera::SecretScan::Hit> {
    std::size_t operator()(const lumera::SecretScan::Hit& value) const noexcept {
        return lumera::Hashing::of(value.kind, value.line);
    }
};
