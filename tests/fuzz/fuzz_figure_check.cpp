// An HTML figure as Claude wrote it, through the tests it must pass before it is shown: a
// fragment passes only when it loads from no host a figure may not use.
#include "FuzzCheck.h"
#include "Import/FigureCheck.h"

using namespace lumera;
using namespace lumera::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    const QString html = QString::fromUtf8(bytes(data, size));
    const std::optional<QString> problem = FigureCheck::htmlProblem(html);
    const QStringList strangers = FigureCheck::strangers(html);
    if (!problem) require(strangers.isEmpty());
    FigureCheck::visibleText(html);
    return 0;
}
