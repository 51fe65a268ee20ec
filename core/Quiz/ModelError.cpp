/*
 * Builds the errors of a model call and judges them afterwards. Each factory stores a kind with
 * its raw details and composes the full sentence for the base class. ModelFailure then works from
 * the dynamic type of a caught exception: message picks a short text to show, and isFinal answers
 * whether the failure is final. Both also accept an exception_ptr, which is rethrown to recover
 * the exception before the same judgement is applied.
 */
#include "Quiz/ModelError.h"

#include "Platform/CancelToken.h"
#include "Quiz/TransportError.h"

#include <QStringList>

namespace lumera {

ModelError::ModelError(Kind kind, int status, QString text, const QString& sentence)
    : Error(sentence.toStdString()), kind(kind), status(status), text(std::move(text)) {}

ModelError ModelError::http(int status, const QString& message) {
    return {Kind::http, status, message,
            QStringLiteral("Claude API error ") + QString::number(status) + QStringLiteral(": ") +
                message};
}
ModelError ModelError::malformed(const QString& start) {
    return {Kind::malformed, 0, start, QStringLiteral("Unexpected response: ") + start};
}
ModelError ModelError::notSignedIn(const QString& program) {
    return {Kind::notSignedIn, 0, program,
            program + QStringLiteral(" is not signed in. Open it once in Terminal.")};
}
// The program's text serves as both detail and sentence; messageOf later searches the detail for
// the word "limit".
ModelError ModelError::cli(const QString& text) {
    return {Kind::cli, 0, text, text};
}
ModelError ModelError::missingAPIKey() {
    return {Kind::missingAPIKey, 0, {}, QStringLiteral("Connect a model in Settings")};
}
ModelError ModelError::refused() {
    return {Kind::refused, 0, {}, QStringLiteral("Claude declined this request")};
}
ModelError ModelError::truncated() {
    return {Kind::truncated, 0, {}, QStringLiteral("The response was cut off")};
}

// The base class is initialised before the members, so the sentence is composed from `found`
// before the list is moved into `kinds`.
SecretHeld::SecretHeld(std::vector<QString> found)
    : Error((QStringLiteral("Not sent: ") + listPhrase(found) + QStringLiteral(" in the text"))
                .toStdString()),
      kinds(std::move(found)) {}

QString SecretHeld::named() const {
    return listPhrase(kinds);
}

namespace ModelFailure {

namespace {

const QString failed = QStringLiteral("The model call failed");
const QString limit = QStringLiteral("Provider limit reached. Try again later");

QString messageOf(const ModelError& error) {
    using Kind = ModelError::Kind;
    // The status tests run from specific to general: 403 points to Settings, 429 reports the
    // limit, 503 reports trouble, and 400 falls through to the general failure.
    switch (error.kind) {
    case Kind::http:
        if (error.status == 401 || error.status == 403)
            return QStringLiteral("The connection was refused. Check it in Settings");
        if (error.status == 429) return limit;
        if (error.status >= 500) return QStringLiteral("The model is having trouble");
        return failed;
    case Kind::malformed:
        return failed;
    case Kind::cli:
        return error.text.toLower().contains(QLatin1String("limit")) ? limit : failed;
    case Kind::notSignedIn:
    case Kind::missingAPIKey:
    case Kind::refused:
    case Kind::truncated:
        return error.sentence();
    }
    return failed;
}

// Statuses in the list and the whole 5xx range are not final: 429 and 503 give false, 400 and 404
// give true.
bool isFinalHTTP(int status) {
    static const int transient[] = {401, 403, 408, 409, 429};
    for (int code : transient)
        if (status == code) return false;
    return !(status >= 500 && status <= 599);
}

} // namespace

QString message(const std::exception& error) {
    if (const auto* model = dynamic_cast<const ModelError*>(&error)) return messageOf(*model);
    if (const auto* transport = dynamic_cast<const TransportError*>(&error))
        return transport->code == TransportError::Code::timedOut
                   ? QStringLiteral("The model took too long")
                   : QStringLiteral("Can't reach the model. Check your connection");
    if (const auto* held = dynamic_cast<const SecretHeld*>(&error))
        return QString::fromStdString(held->what());
    return failed;
}

// Time-outs, lost connections and cancellations are not final, nor are a missing sign-in, a
// missing key or a failure of the program. An exception of a type not tested here, such as
// SecretHeld, is final.
bool isFinal(const std::exception& error) {
    if (dynamic_cast<const TransportError*>(&error) || dynamic_cast<const Cancelled*>(&error))
        return false;
    if (const auto* model = dynamic_cast<const ModelError*>(&error)) {
        using Kind = ModelError::Kind;
        switch (model->kind) {
        case Kind::http:
            return isFinalHTTP(model->status);
        case Kind::notSignedIn:
        case Kind::cli:
        case Kind::missingAPIKey:
            return false;
        case Kind::malformed:
        case Kind::refused:
        case Kind::truncated:
            return true;
        }
    }
    return true;
}

namespace {

// The answer for a caught error; `fallback` for something that is not an exception at all.
template <class Answer>
Answer judged(const std::exception_ptr& error, Answer (*judge)(const std::exception&),
              Answer fallback) {
    // Rethrowing is how the exception inside the pointer becomes visible to the catch clauses. The
    // pointer must not be null, which rethrow_exception requires.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return judge(caught);
    } catch (...) {
        return fallback;
    }
}

} // namespace

QString message(const std::exception_ptr& error) {
    // Naming QString fixes the type of the function parameter, so `message` resolves to the
    // overload taking a std::exception and not to this one.
    return judged<QString>(error, message, failed);
}

bool isFinal(const std::exception_ptr& error) {
    return judged<bool>(error, isFinal, true);
}

} // namespace ModelFailure

} // namespace lumera
