#pragma once

#include "Library/Highlights/MarginHold.h"
#include "Quiz/Writers/AnswerWriter.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// The process's one HTTP session for the Messages API, at APIBase::current(); a new one
// when that changes.
std::shared_ptr<const HTTPSession> sharedHTTPSession();

// What the margin shows for a question: nothing yet, writing, or how the run ended.
struct AnswerPhase {
    enum class Kind { idle, writing, answered, notFound, blocked, failed };

    Kind kind = Kind::idle;
    std::optional<PassageAnswer> answer;         // answered
    std::vector<AnswerWriter::SecretHit> hits;   // blocked
    QString failure;                             // failed: the reader's sentence

    static AnswerPhase idle() { return {}; }
    static AnswerPhase writing() { return {Kind::writing, {}, {}, {}}; }
    static AnswerPhase answered(PassageAnswer answer) {
        return {Kind::answered, std::move(answer), {}, {}};
    }
    static AnswerPhase notFound() { return {Kind::notFound, {}, {}, {}}; }
    static AnswerPhase blocked(std::vector<AnswerWriter::SecretHit> hits) {
        return {Kind::blocked, {}, std::move(hits), {}};
    }
    static AnswerPhase failed(QString sentence) { return {Kind::failed, {}, {}, std::move(sentence)}; }

    friend bool operator==(const AnswerPhase&, const AnswerPhase&) = default;
};

// One question asked in the margin with the passages its answer may use, ready to run.
struct AnswerRequest {
    AnswerRequest(QString question, std::vector<PassageHit> passages, bool confirmed,
                  QString subject, QString model, bool inMargin = false,
                  std::optional<QString> context = std::nullopt,
                  int passageLimit = AnswerWriter::maxPassages);

    QString question;
    std::vector<PassageHit> passages;
    bool confirmed = false;
    QString subject;
    QString model;
    std::shared_ptr<const HTTPSession> session;
    double backoff = 1.0;
    bool inMargin = false;
    std::optional<QString> context;
    int passageLimit = AnswerWriter::maxPassages;
    std::shared_ptr<LibraryToolSession> tools;

    // Blocks its worker thread and never throws; none when the run was cancelled.
    std::optional<AnswerPhase> run(const ModelConnection& connection,
                                   const CancelToken& cancel = CancelToken()) const;
};

namespace MemoryHolds {
QString line(MemoryHold hold);
}

} // namespace lumera
