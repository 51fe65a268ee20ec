/*
 * Runs the argument lists of an AgentHarness through one helper and reads the outcome from the
 * exit status and the printed text. The state query turns a failed run into an answer, while
 * connect and disconnect pass the run that matters through check and throw what it returns.
 * connect is a sequence of asking, removing what is there and adding; unless it is cancelled, only
 * the add decides whether it succeeded.
 */
#include "Agents/AgentInstall.h"

#include <QRegularExpression>

namespace lumera::AgentInstall {

namespace {

Subprocess::Output run(const QString& cli, const QStringList& arguments, const CancelToken& cancel) {
    return Subprocess::run(cli, arguments, CLIInstall::environment(cli),
                           CLIInstall::workingDirectory(QStringLiteral("Agents")), {}, timeout,
                           cancel);
}

} // namespace

std::optional<Failure> check(AgentHarness harness, const Subprocess::Output& output) {
    if (output.status == 0) return std::nullopt;
    const QByteArray& said = output.standardError.isEmpty() ? output.standardOutput : output.standardError;
    static const QRegularExpression breaks(
        QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
    // Empty lines are dropped, so output of two line breaks and then "error: x" reports "error:
    // x"; with no text at all the status number stands in.
    const QStringList lines = QString::fromUtf8(said).split(breaks, Qt::SkipEmptyParts);
    const QString detail =
        lines.isEmpty() ? QStringLiteral("status %1").arg(output.status) : lines.first();
    return Failure(harness.name() + QStringLiteral(": ") + detail);
}

State state(AgentHarness harness, const QString& cli, const QString& helper, const QString& server,
            const CancelToken& cancel) {
    try {
        const Subprocess::Output output = run(cli, harness.get(server), cancel);
        if (output.status != 0) return State::off;
        const QString said = QString::fromUtf8(output.standardOutput + output.standardError);
        // The helper's path is looked for as plain text in both streams; a registration that
        // doesn't print it counts as elsewhere.
        return said.contains(helper) ? State::connected : State::elsewhere;
    } catch (const std::exception&) {
        return State::off;
    }
}

void connect(AgentHarness harness, const QString& cli, const QString& helper,
             const std::optional<QString>& support, const QString& server,
             const CancelToken& cancel) {
    bool registered = false;
    try {
        registered = run(cli, harness.get(server), cancel).status == 0;
    } catch (const Cancelled&) {
        // Caught ahead of the general handler, so a cancelled question ends connect instead of
        // passing for "not registered".
        throw;
    } catch (const std::exception&) {
    }
    if (registered) {
        try {
            // The output is not checked: a refused removal still goes on to the add, whose result
            // is.
            run(cli, harness.remove(server), cancel);
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception&) {
        }
    }
    if (auto failure = check(harness, run(cli, harness.add(helper, support, server), cancel)))
        throw *failure;
}

void disconnect(AgentHarness harness, const QString& cli, const QString& server,
                const CancelToken& cancel) {
    if (auto failure = check(harness, run(cli, harness.remove(server), cancel))) throw *failure;
}

} // namespace lumera::AgentInstall
