#pragma once

#include "Model/Block.h"
#include "Model/ImageAsset.h"

#include <QSizeF>
#include <QString>
#include <map>
#include <optional>
#include <tuple>

namespace lumera {

// The heights figure pages reported once drawn, by kind, source and the whole-point width
// of the column they were drawn in. A layout prefers them to its estimate.
class FigureHeights {
public:
    std::optional<double> find(Block::Embed kind, const QString& source, double width) const;
    // False when that height was already known, or it is not a usable height.
    bool set(Block::Embed kind, const QString& source, double width, double height);
    bool empty() const { return heights.empty(); }

private:
    using Key = std::tuple<int, int, QString>;
    static Key key(Block::Embed kind, const QString& source, double width);
    std::map<Key, double> heights;
};

// How large an image or an embedded figure is drawn in a column of a given width.
namespace FigureSize {

// Images are never enlarged; none unless the asset has a stored file and both dimensions.
std::optional<QSizeF> image(const Boxed<ImageAsset>& asset, double width, double most);
// The drawn height of a diagram, formula or figure page: the height its page reported when
// there is one, else an estimate; never above `most`, never below a line.
double embed(Block::Embed kind, const QString& source, double width, double line, double most,
             double figure, std::optional<double> reported = std::nullopt);

} // namespace FigureSize

} // namespace lumera
