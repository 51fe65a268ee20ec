/*
 * Answers a model request by running the Claude Code program once and reading the JSON object it
 * prints. The send method prepares the private folder, the optional tool file and the arguments,
 * then passes the output to decode, which checks for reported errors and stop reasons before it
 * touches the reply. There is no retry at this level. Files that tool requests leave behind are
 * collected by sweepLeftovers, which relies on the same folder and name prefix as send.
 */
#include "Quiz/ClaudeCodeClient.h"

#include "Quiz/CLIInstall.h"
#include "Quiz/ModelError.h"
#include "Quiz/OutsideJson.h"
#include "Quiz/PrivateFile.h"
#include "Quiz/TransportError.h"

#include <memory>

namespace lumera {

namespace {

constexpr qsizetype shownErrorBytes = 300;
constexpr qsizetype shownMalformedBytes = 200;
const QString prefix = QStringLiteral("Claude Code: ");
constexpr const char* toolFilePrefix = "tools";

// The result object's fields; any other key is ignored, a wrong type fails the read.
struct Result {
    std::optional<bool> isError;
    std::optional<QString> result;
    std::optional<QString> stopReason;
    std::optional<qint64> apiErrorStatus;
};

Result readResult(const Json& printed) {
    if (!printed.is_object()) throw JsonDecodeError("not an object");
    // The program prints keys such as "is_error"; after the conversion they are looked up as
    // "isError". The pointers that member returns lead into this copy, so it must outlive them.
    const Json object = camelCaseKeys(printed);
    Result result;
    auto member = [&object](const char* key) -> const Json* {
        auto found = object.find(key);
        return found == object.end() || found->is_null() ? nullptr : &*found;
    };
    if (const Json* value = member("isError")) {
        if (!value->is_boolean()) throw JsonDecodeError("is_error");
        result.isError = value->get<bool>();
    }
    for (auto [key, field] :
         {std::pair{"result", &result.result}, std::pair{"stopReason", &result.stopReason}})
        if (const Json* value = member(key)) {
            if (!value->is_string()) throw JsonDecodeError(key);
            *field = QString::fromStdString(value->get<std::string>());
        }
    if (const Json* value = member("apiErrorStatus")) {
        if (!value->is_number_integer()) throw JsonDecodeError("api_error_status");
        result.apiErrorStatus = value->get<qint64>();
    }
    return result;
}

[[noreturn]] void unreadable(const Subprocess::Output& output) {
    // Standard error is preferred as the likelier place for an explanation. If the chosen text is
    // blank, the status is all that is left: "Claude Code: Exited with status 127".
    const QByteArray& shown =
        output.standardError.isEmpty() ? output.standardOutput : output.standardError;
    QString text = leadingText(shown, shownErrorBytes).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Exited with status ") + QString::number(output.status);
    throw ModelError::cli(prefix + text);
}

// The result carries no separate code for a missing sign-in that is read here, so the wording is
// matched, in any case.
bool mentionsSignIn(const QString& text) {
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("/login")) ||
           lower.contains(QLatin1String("not logged in"));
}

} // namespace

void ClaudeCodeClient::send(const ClaudeClientRequest& request, const ReplyDecoder& decode,
                            const CancelToken& cancel) {
    Subprocess::Output output;
    try {
        const QString folder = CLIInstall::workingDirectory(QStringLiteral("ClaudeCode"));
        // The endpoint's token must not be readable on the command line by other users.
        std::unique_ptr<PrivateFile> toolConfig;
        if (request.tools)
            toolConfig = std::make_unique<PrivateFile>(folder, QLatin1String(toolFilePrefix),
                                                       request.tools->mcpConfig().toUtf8());
        QStringList arguments =
            cli.arguments(request, toolConfig ? std::optional(toolConfig->path()) : std::nullopt);
        output = Subprocess::run(cli.executable, arguments, CLIInstall::environment(cli.executable),
                                 folder, request.prompt.toUtf8(), request.timeout, cancel);
    } catch (const TransportError&) {
        throw;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& error) {
        throw ModelError::cli(prefix + QString::fromStdString(error.what()));
    }
    // Outside the try block, so that the ModelErrors thrown by decode are not wrapped a second
    // time.
    ClaudeCodeClient::decode(output, decode);
}

int ClaudeCodeClient::sweepLeftovers(const QString& folder) {
    // The prefix limits the sweep to tool files, and the age spares one that a run in progress may
    // still need.
    return PrivateFile::sweep(folder, QLatin1String(toolFilePrefix), leftoverAge);
}

int ClaudeCodeClient::sweepLeftovers() {
    // Asking for the folder also creates it when absent, and throws if it is not private.
    return sweepLeftovers(CLIInstall::workingDirectory(QStringLiteral("ClaudeCode")));
}

void ClaudeCodeClient::decode(const Subprocess::Output& output, const ReplyDecoder& decode) {
    const QByteArray& printed = output.standardOutput;
    // The exit status does not choose the path here; it only appears in the message of unreadable.
    Json parsed = OutsideJson::read(printed);
    Result result;
    try {
        result = readResult(parsed);
    } catch (const std::exception&) {
        unreadable(output);
    }
    // The most specific sign comes first: an API status of 429 becomes an HTTP error whatever the
    // text says, then a sign-in hint is sought, and the rest is passed on as text.
    if (result.isError.value_or(false)) {
        if (result.apiErrorStatus)
            throw ModelError::http(int(*result.apiErrorStatus), result.result.value_or(QString()));
        if (mentionsSignIn(result.result.value_or(QString())))
            throw ModelError::notSignedIn(QLatin1String(ClaudeCode::programName));
        throw ModelError::cli(prefix + result.result.value_or(QString()));
    }
    if (result.stopReason == QLatin1String("refusal")) throw ModelError::refused();
    if (result.stopReason == QLatin1String("max_tokens")) throw ModelError::truncated();

    QByteArray reply;
    // Read from the unconverted object, hence the underscore in the key; readResult has already
    // proved that it is an object. Without structured output, the plain result text has to be the
    // JSON reply.
    auto structured = parsed.find("structured_output");
    if (structured != parsed.end() && !structured->is_null())
        reply = QByteArray::fromStdString(structured->dump());
    else
        reply = result.result.value_or(QString()).toUtf8();
    try {
        decode(camelCaseKeys(
            JsonCoding::parse(std::string_view(reply.constData(), std::size_t(reply.size())))));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        throw ModelError::malformed(leadingText(reply, shownMalformedBytes));
    }
}

} // namespace lumera
