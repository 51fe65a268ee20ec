// The update feed as the checker reads it: it offers only a version newer than the running
// one, with an https page on a named host, or nothing.
#include "FuzzCheck.h"
#include "platform/UpdateModel.h"

#include <QVersionNumber>

using namespace lumera;
using namespace lumera::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    static const QString current = QStringLiteral("1.4.2");
    const std::optional<UpdateChecker::Offer> offer =
        UpdateChecker::offer(bytes(data, size), current);
    if (!offer) return 0;
    require(offer->page.scheme() == QLatin1String("https") && !offer->page.host().isEmpty());
    require(QVersionNumber::fromString(offer->version) > QVersionNumber::fromString(current));
    return 0;
}
