#pragma once

#include "Library/Highlights/MarginThread.h"
#include "Quiz/Writers/PassageAnswer.h"

#include <optional>

namespace lumera {

// Claude's checked answer as the thread's next message: each citation resolved to its
// document and block, and, for a passage of this very page, to the sentence holding the
// quote. `read` says what the model read. Never fails.
MarginThread::Message answerMessage(const PassageAnswer& answer, const QUuid& document,
                                    const ReadingPlan* plan, const std::optional<QString>& read);

} // namespace lumera
