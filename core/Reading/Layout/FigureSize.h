#pragma once

#include "Model/Block.h"
#include "Model/ImageAsset.h"

#include <QSizeF>
#include <optional>

namespace lumera {

// How large an image or an embedded figure is drawn in a column of a given width.
namespace FigureSize {

// Images are never enlarged; none unless the asset has a stored file and both dimensions.
std::optional<QSizeF> image(const std::optional<ImageAsset>& asset, double width, double most);
// The drawn height of a diagram, formula or figure page.
double embed(Block::Embed kind, const QString& source, double width, double line, double most,
             double figure);

} // namespace FigureSize

} // namespace lumera
