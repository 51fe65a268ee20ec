#pragma once

#include "Quiz/ClaudeCode.h"
#include "Quiz/ModelProvider.h"
#include "Quiz/Subprocess.h"

namespace lumera {

// Sends each request through one run of the reader's Claude Code program in print mode: the
// prompt on standard input, the structured reply in the JSON it prints. Never retries.
class ClaudeCodeClient : public ModelProvider {
public:
    explicit ClaudeCodeClient(ClaudeCode cli) : cli(std::move(cli)) {}

    ClaudeCode cli;

    using ModelProvider::send;
    void send(const ClaudeClientRequest& request, const ReplyDecoder& decode,
              const CancelToken& cancel) override;

    // What the run printed, as the reply or the ModelError it stands for.
    static void decode(const Subprocess::Output& output, const ReplyDecoder& decode);

    // Tool files older than any run are leftovers of a process that crashed mid-request;
    // they hold a tool endpoint's token, so the application removes them as it starts.
    static constexpr std::chrono::hours leftoverAge{1};
    static int sweepLeftovers(const QString& folder);
    static int sweepLeftovers();
};

} // namespace lumera
