// What the claude program prints: its result object for a request (first byte: the exit
// status) and its account answer. Each reads as a reply or fails with a model error.
#include "FuzzCheck.h"
#include "Quiz/ClaudeCode.h"
#include "Quiz/ClaudeCodeClient.h"
#include "Quiz/ModelError.h"

using namespace lumera;
using namespace lumera::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 256 * 1024) return 0;
    const QByteArray printed = bytes(data + 1, size - 1);
    Subprocess::Output output{data[0] % 3, printed, {}};
    try {
        ClaudeCodeClient::decode(output, [](const Json& reply) {
            JsonCoding::required<QString>(reply, "answer");
        });
    } catch (const ModelError&) {
    }
    try {
        ClaudeCode::account(printed).planName();
    } catch (const ModelError&) {
    }
    return 0;
}
