// A message a figure page posts through its bridge: a height within bounds, cited ids among
// the figure's sentences and no more of them than a figure may cite, or nothing.
#include "FuzzCheck.h"
#include "figures/FigureMessage.h"

#include <cmath>

using namespace lumera;
using namespace lumera::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    static const QSet<QString> sentences{QStringLiteral("s1"), QStringLiteral("s2"),
                                         QStringLiteral("s10")};
    const FigureMessage::Said said = FigureMessage::read(bytes(data, size), sentences);
    if (said.height)
        require(*said.height > 0 && *said.height <= FigureMessage::tallest &&
                *said.height == std::ceil(*said.height));
    if (said.cited) {
        require(said.cited->size() <= FigureMessage::mostCited);
        for (const QString& id : *said.cited)
            require(sentences.contains(id));
    }
    return 0;
}
