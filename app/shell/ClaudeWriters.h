#pragma once

#include "reader/ReaderMarking.h"
#include "shell/AppModel.h"

namespace lumera {

// The Claude writers behind the app model's section plans and every reading session's
// summaries, reached through the reader's Claude Code program.
namespace ClaudeWriters {

// A section plan for the document; blocks its worker thread. A failure comes back as the
// result: given up when asking again cannot help, with the kinds of credential when the
// text was held back. A document the reader confirmed is sent with its credentials.
PlansModel::PlanResult sectionPlan(const Document& document, const QString& program,
                                 const QString& model);

// Writes the summary on a worker thread and gives its outcome on the main thread.
void summarize(const Document& document, const ModelConnection& connection, const QString& model,
               std::function<void(ReaderMarking::Outcome)> done);

// The saved Claude Code program as a connection, wrapped as confirmed when asked; the file
// is checked on a worker thread and `done` runs on the main thread. None without a usable
// program.
void savedConnection(bool confirmed, std::function<void(std::optional<ModelConnection>)> done);

// Puts them in place: the model's section plans and the sessions' summaries with their
// connection.
void install(AppModel& model);

} // namespace ClaudeWriters

} // namespace lumera
