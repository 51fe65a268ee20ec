/*
 * Supplies the words each agent's command line expects, picked by a test on value_: claudeCode
 * takes one branch and anything else the codex one, so a third Value would silently act as codex
 * until each test is extended. The argument lists leave out the program, since the caller runs
 * them with a copy of its choice. Only commandLine puts the program's name in front and quotes the
 * words, because a shell will split that text.
 */
#include "Agents/AgentHarness.h"

#include <QRegularExpression>

namespace lumera {

std::optional<AgentHarness> AgentHarness::fromRawValue(const QString& text) {
    if (text == QLatin1String("claudeCode")) return AgentHarness(claudeCode);
    if (text == QLatin1String("codex")) return AgentHarness(codex);
    return std::nullopt;
}

QString AgentHarness::rawValue() const {
    return value_ == claudeCode ? QStringLiteral("claudeCode") : QStringLiteral("codex");
}

QString AgentHarness::name() const {
    return value_ == claudeCode ? QStringLiteral("Claude Code") : QStringLiteral("Codex");
}

QString AgentHarness::program() const {
    return value_ == claudeCode ? QStringLiteral("claude") : QStringLiteral("codex");
}

QStringList AgentHarness::knownPaths(const QString& home) const {
    if (value_ == claudeCode)
        return {home + QStringLiteral("/.local/bin/claude"), home + QStringLiteral("/.claude/local/claude"),
                QStringLiteral("/opt/homebrew/bin/claude"), QStringLiteral("/usr/local/bin/claude")};
    return {home + QStringLiteral("/.local/bin/codex"), QStringLiteral("/opt/homebrew/bin/codex"),
            QStringLiteral("/usr/local/bin/codex")};
}

std::vector<CLIInstall> AgentHarness::installs(const CancelToken& cancel) const {
    return CLIInstall::find(program(), knownPaths(CLIInstall::homeFolder()), cancel);
}

QStringList AgentHarness::add(const QString& helper, const std::optional<QString>& support,
                              const QString& server) const {
    QStringList arguments{QStringLiteral("mcp"), QStringLiteral("add")};
    // Claude Code gets the user scope here and in remove alike, so a removal looks where the add
    // wrote.
    if (value_ == claudeCode) arguments << QStringLiteral("--scope") << QStringLiteral("user");
    arguments << server;
    if (support)
        arguments << (value_ == claudeCode ? QStringLiteral("-e") : QStringLiteral("--env"))
                  << QStringLiteral("LUMERA_SUPPORT_DIR=") + *support;
    // The bare -- ends the options, so the helper's path is taken as the command to start.
    return arguments << QStringLiteral("--") << helper;
}

QStringList AgentHarness::get(const QString& server) const {
    return {QStringLiteral("mcp"), QStringLiteral("get"), server};
}

QStringList AgentHarness::remove(const QString& server) const {
    QStringList arguments{QStringLiteral("mcp"), QStringLiteral("remove")};
    if (value_ == claudeCode) arguments << QStringLiteral("--scope") << QStringLiteral("user");
    return arguments << server;
}

QString AgentHarness::commandLine(const QString& helper, const QString& server) const {
    QStringList words{program()};
    for (const QString& word : add(helper, std::nullopt, server))
        words << shellQuoted(word);
    return words.join(u' ');
}

QString shellQuoted(const QString& word) {
    // An empty word fails this pattern, which wants at least one character, and so comes out as
    // two quotes instead of vanishing from the line.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./=:@%+,-]+$"));
    if (plain.match(word).hasMatch()) return word;
    QString quoted = word;
    // A single quote can't stand inside single quotes, so it's becomes 'it'\''s': close, escaped
    // quote, open again.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace lumera
