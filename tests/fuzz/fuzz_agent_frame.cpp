// One frame on the agent socket, as the application reads it: a call or nothing, and a call
// written again reads back the same.
#include "Agents/Wire/AgentCall.h"
#include "Agents/Wire/AgentTools.h"
#include "FuzzCheck.h"

using namespace lumera;
using namespace lumera::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1024 * 1024) return 0;
    const std::optional<AgentCall> call = AgentCall::fromLine(bytes(data, size));
    if (!call) return 0;
    AgentTools::call(call->message);
    const QByteArray again = call->line();
    require(!again.contains('\n'));
    require(AgentCall::fromLine(again) == call);
    return 0;
}
