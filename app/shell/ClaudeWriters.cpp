/*
 * Connects the app model and the reading sessions to the writers that ask Claude for section plans
 * and summaries. install() hands over the three functions, which are called later as plans,
 * summaries or connections are needed. Planning runs on the caller's thread, while the other two
 * move their work to the pool and then call `done`. Failures of planning and summarizing are
 * turned into results.
 */
#include "shell/ClaudeWriters.h"

#include "Quiz/ModelError.h"
#include "Quiz/Writers/AnswerRequest.h"
#include "Quiz/Writers/SectionPlanner.h"
#include "Quiz/Writers/SummaryWriter.h"
#include "agents/CLIStatus.h"
#include "platform/AwaitedWork.h"
#include "reader/SectionSizes.h"

#include <QtConcurrentRun>

namespace lumera {

PlansModel::PlanResult ClaudeWriters::sectionPlan(const Document& document, const QString& program,
                                                const QString& model) {
    ModelConnection connection = ModelConnection::claudeCode(ClaudeCode{program});
    // A document that carries no answer about its secrets counts as not confirmed.
    if (document.secretsConfirmed.value_or(false)) connection = connection.confirmingSecrets();
    SectionPlanner planner(connection, model, sharedHTTPSession(), sectionSizes);
    planner.backoff = 1.0;
    try {
        return {planner.outcome(document).plan, false, {}};
    } catch (const SecretHeld& held) {
        return {std::nullopt, ModelFailure::isFinal(held),
                QStringList(held.kinds.begin(), held.kinds.end())};
    } catch (const std::exception& error) {
        return {std::nullopt, ModelFailure::isFinal(error), {}};
    }
}

void ClaudeWriters::summarize(const Document& document, const ModelConnection& connection,
                              const QString& model,
                              std::function<void(ReaderMarking::Outcome)> done) {
    // Nothing keeps the task: it ends by itself once the answer has been handed over.
    [](Document document, ModelConnection connection, QString model,
       std::function<void(ReaderMarking::Outcome)> done) -> QCoro::Task<> {
        // The coroutine's lambda captures nothing and gets everything as by-value parameters.
        // Those live in the coroutine's frame, whereas captures would be gone with the temporary
        // lambda at the first suspension.
        ReaderMarking::Outcome outcome = co_await poolWork(noOwner,
            [](auto document, auto connection, auto model) -> ReaderMarking::Outcome {
                try {
                    return SummaryWriter(connection, model, sharedHTTPSession()).summary(document);
                } catch (...) {
                    // The exception travels to `done` inside the outcome, so the caller hears of a
                    // failure the same way as of a summary.
                    return std::current_exception();
                }
            },
            document, connection, model);
        done(std::move(outcome));
    }(document, connection, model, std::move(done));
}

void ClaudeWriters::savedConnection(bool confirmed,
                                    std::function<void(std::optional<ModelConnection>)> done) {
    [](bool confirmed, std::function<void(std::optional<ModelConnection>)> done) -> QCoro::Task<> {
        done(co_await poolWork(noOwner,
            [](auto confirmed) -> std::optional<ModelConnection> {
                auto connection = CLIStatus::savedConnection();
                // Confirmation only wraps a connection that was found; without one the empty
                // optional goes to `done` either way.
                if (connection && confirmed) return connection->confirmingSecrets();
                return connection;
            },
            confirmed));
    }(confirmed, std::move(done));
}

void ClaudeWriters::install(AppModel& model) {
    // Section planning is set on this model, while the two calls on ReaderMarking are static and
    // so are not tied to one model or session.
    model.plans().setSectionPlanning(&ClaudeWriters::sectionPlan);
    ReaderMarking::setSummarizer(&ClaudeWriters::summarize);
    ReaderMarking::setConnectionLookup(&ClaudeWriters::savedConnection);
}

} // namespace lumera
