// The body of a Messages API reply: its text blocks make the reply, or it fails with a
// model error; an unreadable text never escapes as anything else.
#include "FuzzCheck.h"
#include "Quiz/ClaudeClient.h"
#include "Quiz/ModelError.h"

using namespace lumera;
using namespace lumera::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    try {
        ClaudeClient::decodeReply(bytes(data, size), [](const Json& reply) {
            JsonCoding::required<std::vector<QString>>(reply, "keyIdeas");
        });
    } catch (const ModelError&) {
    }
    return 0;
}
