/*
 * Describes how the Claude Code program is found, called and asked who is signed in. The argument
 * list built here is run by ClaudeCodeClient, while account starts the program itself and passes
 * what it printed to the overload that parses it. The resulting Account derives a plan name and
 * the governing terms from the same two fields, the plan first and the sign-in method second.
 */
#include "Quiz/ClaudeCode.h"

#include "Quiz/ModelError.h"
#include "Quiz/ModelProvider.h"
#include "Quiz/Subprocess.h"

namespace lumera {

namespace {

constexpr Subprocess::Seconds accountTimeout{20.0};
constexpr qsizetype malformedBytes = 200;

// A missing key and a null both mean no value. Any other type throws, which account reports as a
// malformed answer.
std::optional<QString> optionalText(const Json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw JsonDecodeError(std::string("\"") + key + "\" is not text");
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

QString rawValue(ModelTerms terms) {
    return terms == ModelTerms::consumer ? QStringLiteral("consumer")
                                         : QStringLiteral("commercial");
}

QString ClaudeCode::Account::planName() const {
    // Case does not matter, so "Max" gives "Max plan". An unknown plan falls through to the
    // sign-in method, as if none had been given.
    if (plan) {
        const QString lower = plan->toLower();
        if (lower == QLatin1String("free")) return QStringLiteral("Free plan");
        if (lower == QLatin1String("pro")) return QStringLiteral("Pro plan");
        if (lower == QLatin1String("max")) return QStringLiteral("Max plan");
        if (lower == QLatin1String("ultra")) return QStringLiteral("Ultra plan");
        if (lower == QLatin1String("team")) return QStringLiteral("Team plan");
        if (lower == QLatin1String("enterprise")) return QStringLiteral("Enterprise plan");
    }
    return method == QLatin1String(webAccountMethod) ? QStringLiteral("Claude plan")
                                                     : QStringLiteral("Claude Console");
}

ModelTerms ClaudeCode::Account::terms() const {
    // The plan outranks the method: a team account signed in through the web is commercial. With
    // no known plan the method decides, and a missing method counts as commercial. The plan names
    // here match those in planName; one added only there would have its terms chosen by the
    // method.
    if (plan) {
        const QString lower = plan->toLower();
        if (lower == QLatin1String("team") || lower == QLatin1String("enterprise"))
            return ModelTerms::commercial;
        for (const char* consumer : {"free", "pro", "max", "ultra"})
            if (lower == QLatin1String(consumer)) return ModelTerms::consumer;
    }
    return method == QLatin1String(webAccountMethod) ? ModelTerms::consumer
                                                     : ModelTerms::commercial;
}

QStringList ClaudeCode::knownPaths() {
    return knownPaths(CLIInstall::homeFolder());
}

QStringList ClaudeCode::knownPaths(const QString& home) {
    // These may repeat what the login shell reports, since sorted drops duplicates. Their order
    // matters only between copies of equal version.
    return {home + QStringLiteral("/.local/bin/claude"),
            home + QStringLiteral("/.claude/local/claude"),
            QStringLiteral("/opt/homebrew/bin/claude"), QStringLiteral("/usr/local/bin/claude")};
}

std::vector<CLIInstall> ClaudeCode::installs(const CancelToken& cancel) {
    return CLIInstall::find(QStringLiteral("claude"), knownPaths(), cancel);
}

QStringList ClaudeCode::arguments(const ClaudeClientRequest& request,
                                  const std::optional<QString>& toolConfig) const {
    QString schema = sortedCompactJson(request.schema);
    // Empty text is how a schema that could not be written shows itself; stopping here keeps the
    // program from starting without one.
    if (schema.isEmpty()) throw Error("The reply's schema cannot be written as JSON.");
    // The prompt is not among the arguments; ClaudeCodeClient hands it over on standard input. The
    // empty strings after "--tools" and "--setting-sources" are the values of those options, and
    // without them the next option would be taken as the value.
    QStringList arguments{QStringLiteral("-p"),
                          QStringLiteral("--output-format"),
                          QStringLiteral("json"),
                          QStringLiteral("--model"),
                          request.model,
                          QStringLiteral("--effort"),
                          request.effort,
                          QStringLiteral("--system-prompt"),
                          request.system,
                          QStringLiteral("--json-schema"),
                          schema,
                          QStringLiteral("--tools"),
                          QString(),
                          QStringLiteral("--setting-sources"),
                          QString(),
                          QStringLiteral("--strict-mcp-config"),
                          QStringLiteral("--disable-slash-commands"),
                          QStringLiteral("--no-session-persistence")};
    // Both parts are needed: a request with tools but no configuration file gets none of these
    // options.
    if (request.tools && toolConfig) {
        arguments << QStringLiteral("--mcp-config") << *toolConfig
                  << QStringLiteral("--allowedTools") << QLatin1String(allowedToolsPattern)
                  << QStringLiteral("--max-turns") << QString::number(request.tools->maxTurns);
    }
    return arguments;
}

ClaudeCode::Account ClaudeCode::account(const CancelToken& cancel) const {
    // The environment drops the API credentials, so the answer does not depend on a key set in
    // this process. The exit status is not consulted; the printed text alone decides.
    Subprocess::Output output = Subprocess::run(
        executable, {QStringLiteral("auth"), QStringLiteral("status")},
        CLIInstall::environment(executable),
        CLIInstall::workingDirectory(QStringLiteral("ClaudeCode")), {}, accountTimeout, cancel);
    return account(output.standardOutput);
}

ClaudeCode::Account ClaudeCode::account(const QByteArray& printed) {
    try {
        Json object = JsonCoding::parse(std::string_view(printed.constData(), std::size_t(printed.size())));
        if (!object.is_object()) throw JsonDecodeError("not an object");
        auto signedIn = object.find("loggedIn");
        // "loggedIn" is the one required field. {"loggedIn": false} is a valid answer with the
        // other three left empty, while text such as "false" in quotes is rejected.
        if (signedIn == object.end() || !signedIn->is_boolean())
            throw JsonDecodeError("no loggedIn");
        // The values fill Account by position, so their order must follow its fields: signedIn,
        // email, plan, method.
        return {signedIn->get<bool>(), optionalText(object, "email"),
                optionalText(object, "subscriptionType"), optionalText(object, "authMethod")};
    } catch (const std::exception&) {
        throw ModelError::malformed(leadingText(printed, malformedBytes));
    }
}

} // namespace lumera
