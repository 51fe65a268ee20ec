// One line from an agent, as lumera-mcp reads it: whatever it holds, the answer is one line
// of JSON (or silence), and what is relayed reads back as one call on the application's end.
#include "Agents/Wire/AgentCall.h"
#include "Agents/Wire/AgentTools.h"
#include "FuzzCheck.h"

using namespace lumera;
using namespace lumera::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1024 * 1024) return 0;
    const QByteArray line = JsonLine::repaired(bytes(data, size));
    const AgentTools::Local local = AgentTools::local(line);
    if (const auto* reply = std::get_if<AgentTools::Reply>(&local)) {
        require(!reply->bytes.contains('\n'));
        require(JsonLine::parse(reply->bytes).has_value());
    }
    AgentTools::clientName(line);
    AgentTools::call(line);
    const QByteArray frame = AgentCall({}, QStringLiteral("fuzz"), line).line();
    require(!frame.contains('\n'));
    require(AgentCall::fromLine(frame).has_value());
    return 0;
}
