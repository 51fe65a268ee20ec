// One line on the hand-over socket, as the running application reads it from a later
// launch: a request or nothing, and a request written again reads back as one.
#include "FuzzCheck.h"
#include "platform/HandOverRequest.h"

using namespace lumera;
using namespace lumera::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1024 * 1024) return 0;
    const auto request = HandOverRequest::decode(bytes(data, size));
    if (request) require(HandOverRequest::decode(request->encode()).has_value());
    return 0;
}
