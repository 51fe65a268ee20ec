#pragma once

#include "Model/Hashing.h"
#include "Model/JsonCoding.h"

#include <QString>
#include <optional>

namespace lumera {

// The picture behind an image block.
struct ImageAsset {
    QString source;              // as the source document named it: a link or a path
    std::optional<QString> file; // name of the stored copy, once there is one
    std::optional<double> width; // in points, read from the stored copy
    std::optional<double> height;

    friend bool operator==(const ImageAsset&, const ImageAsset&) = default;
};

template <> struct JsonCodec<ImageAsset> {
    static Json encode(const ImageAsset& value);
    static ImageAsset decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::ImageAsset> {
    std::size_t operator()(const lumera::ImageAsset& value) const noexcept {
        return lumera::Hashing::of(value.source, value.file, value.width, value.height);
    }
};
