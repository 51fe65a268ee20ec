/*
 * Builds one settings tab from live state. The constructor lays out every row once and wires the
 * signals, and follow() then rewrites texts, visibility and failure lines from the status, agents
 * and preferences objects, so no row keeps a copy of its own. Showing the tab or coming back to
 * the program goes through refresh(), which asks RefreshGate before it starts new looks; the
 * answers come back as signals that run follow() again. The static functions hold the wording and
 * depend on their arguments alone.
 */
#include "agents/AgentRows.h"

#include "agents/AgentConnections.h"
#include "agents/AgentControls.h"
#include "agents/CLIStatus.h"
#include "reader/ModelChoice.h"
#include "settings/ModelMenu.h"
#include "settings/Preferences.h"
#include "settings/SettingsBindings.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsLook.h"
#include "settings/SettingsRow.h"
#include "style/InkSwitch.h"
#include "style/FloatingStrip.h"
#include "style/Labels.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWindow>

namespace lumera {

// Shared by all instances, so a second AgentRows shown just after the first does not start another
// look.
QElapsedTimer AgentRows::lastRefresh;

// For example, 5000 ms after the last look, showing the rows looks again (5000 >= 2000) but coming
// back to the window does not (5000 < 30000). A gap of exactly the limit counts as long enough.
bool RefreshGate::shouldRefresh(std::optional<qint64> sinceLast, bool activation) {
    if (!sinceLast) return true;
    return *sinceLast >= (activation ? activationGap : appearGap);
}

// The cases go in order: without the program the sentence tells what connecting would do, whatever
// the Read with AI setting says. The employer line needs terms that are known to be consumer;
// unknown terms add nothing.
QString AgentRows::sentence(bool found, bool readWithClaude, std::optional<ModelTerms> terms) {
    if (!found)
        return QStringLiteral("Connecting Claude Code sends what you read and ask about to Claude, under your "
                              "plan's terms, and lets it send pages here.");
    if (!readWithClaude) return QStringLiteral("Read with AI is off: nothing is sent.");
    QString said = QStringLiteral("What you read and ask about is sent to Claude, under your plan's terms.");
    if (terms == ModelTerms::consumer) said += QStringLiteral(" Check your employer allows this.");
    return said;
}

// Gives one or two lines, never more, which is what the two labels in headerLineLabels can show.
// An account is left out while the program is not found, even if one is still known.
QStringList AgentRows::headerLines(const QString& summary, bool found, const std::optional<QString>& account) {
    QStringList lines{summary};
    if (found && account) lines << *account;
    return lines;
}

// An empty signedIn means not known yet and compares unequal to false, so the sign-in line waits
// for a definite no. The two failures exclude each other, as one needs the program found and the
// other needs it missing.
std::optional<QString> AgentRows::headerFailure(bool found, std::optional<bool> signedIn, bool installPageFailed) {
    if (found && signedIn == false) return QStringLiteral("Not signed in: open Claude Code once in a terminal");
    if (!found && installPageFailed)
        return QStringLiteral("No web browser opened. The install guide is at ") +
               QString::fromLatin1(ClaudeCode::installPage);
    return std::nullopt;
}

AgentRows::AgentRows(QWidget* parent)
    : AgentRows(CLIStatus::shared(), AgentConnections::shared(), Preferences::shared(), parent) {}

AgentRows::AgentRows(CLIStatus& status, AgentConnections& agents, Preferences& preferences, QWidget* parent)
    : QWidget(parent), status(status), agents(agents), preferences(preferences) {
    setObjectName(QStringLiteral("AgentRows"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* claude = new SettingsGroup(std::nullopt, std::nullopt, true, this);
    header = new QWidget;
    header->setProperty("settingsRow", true);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 12);
    headerRow->setSpacing(24);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new StyledLabel(&SettingsLook::agentName, Palette::ink, header);
    name->setText(QStringLiteral("Claude Code"));
    texts->addWidget(name);
    texts->addSpacing(2);
    auto* role = new StyledLabel(&TextStyle::small, Palette::text, header);
    role->setText(QStringLiteral("Claude reads beside you, on your Claude plan"));
    // Beside the install buttons in the setup's narrow column it takes a second line.
    SettingsLook::wrap(role, 3);
    texts->addWidget(role);
    // Taken by reference to the pointer, so the loop fills the member array itself; follow() later
    // writes to these labels.
    for (StyledLabel*& line : headerLineLabels) {
        line = new StyledLabel(&TextStyle::small, Palette::muted, header);
        line->setElide(Qt::ElideMiddle);
        texts->addWidget(line);
    }
    headerFailureLabel = new StyledLabel(&TextStyle::small, SettingsLook::alert, header);
    SettingsLook::wrap(headerFailureLabel, 4);
    texts->addWidget(headerFailureLabel);
    headerRow->addLayout(texts, 1);
    headerRow->addSpacing(12);
    auto* control = new ClaudeCodeControl(status, agents, header);
    headerRow->addWidget(control, 0, Qt::AlignTop | Qt::AlignRight);
    // The flag stays set from here on; headerFailure() stops showing its line once the program is
    // found.
    connect(control, &ClaudeCodeControl::installPageFailed, this, [this] {
        installPageFailed = true;
        follow();
    });
    claude->add(header);

    model = new SettingsRow(QStringLiteral("Model"), new ModelMenu(preferences));
    claude->add(model);
    reading = new SettingsRow(QStringLiteral("Read with AI"),
                              SettingsBindings::toggle(preferences, QString::fromLatin1(ReaderSettings::readWithClaudeKey),
                                                       QStringLiteral("Read with AI")));
    reading->setDetail(QStringLiteral("Gist, takeaways, key ideas and the margin"));
    claude->add(reading);
    pages = new SettingsRow(QStringLiteral("Send pages here"), new PagesToggle(agents));
    claude->add(pages);
    stack->addWidget(claude);

    stack->addSpacing(12);
    explanation = new StyledLabel(&TextStyle::small, Palette::muted, this);
    SettingsLook::wrap(explanation, 6);
    stack->addWidget(explanation);

    auto* others = new SettingsGroup(QStringLiteral("Other agents"), QStringLiteral("They send pages here when you ask."),
                                     false, this);
    codex = new SettingsRow(QStringLiteral("Codex"), new AgentControl(agents, AgentHarness::codex));
    others->add(codex);
    auto* copy = new ReaderButton(QStringLiteral("Copy Path"), ReaderButton::Kind::ghost, ReaderButton::Size::small);
    copy->setObjectName(QStringLiteral("CopyPath"));
    copy->setEnabled(agents.helper().has_value());
    auto* another = new SettingsRow(QStringLiteral("Another agent"), copy);
    another->setDetail(QStringLiteral("Cursor or any MCP client: add this program"));
    // Inside the lambda the plain name agents would mean the constructor's parameter, which is not
    // captured, so the member is reached through this.
    connect(copy, &ReaderButton::clicked, this, [this] { this->agents.copyHelperPath(); });
    others->add(another);
    stack->addWidget(others);

    connect(&status, &CLIStatus::changed, this, &AgentRows::follow);
    // A new path asks the agents again at once, without the gate: it follows a change of program,
    // not a mere return to the window.
    connect(&status, &CLIStatus::pathChanged, this, [this] {
        this->agents.refresh();
        follow();
    });
    connect(&agents, &AgentConnections::rowsChanged, this, &AgentRows::follow);
    connect(&preferences, &Preferences::changed, this, &AgentRows::follow);
    // Coming back to the program, or to the window after a dialog closed, may find a new
    // program; dialogs and popups becoming active do not count.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) refresh(true);
    });
    // The focused window is null when focus leaves the program, hence the test before its type is
    // read.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (focused && (focused->type() == Qt::Window || focused->type() == Qt::Widget)) refresh(true);
    });
    // Comes last because it writes to every label and row made above. It is also needed for the
    // first fill, since the signals report only later changes.
    follow();
}

// An invalid timer means that no look has happened yet, which the gate takes as a reason to look
// now.
void AgentRows::refresh(bool activation) {
    const std::optional<qint64> since = lastRefresh.isValid() ? std::optional<qint64>(lastRefresh.elapsed())
                                                              : std::nullopt;
    if (!RefreshGate::shouldRefresh(since, activation)) return;
    // Restarted only when a look really starts. Restarting it on refused calls too would let
    // frequent window switches put off the next look without end.
    lastRefresh.start();
    status.refresh();
    agents.refresh();
}

void AgentRows::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh(false);
}

// Safe to run as often as signals arrive: it reads everything afresh and starts no look, so it
// cannot set off a loop of refreshes.
void AgentRows::follow() {
    const bool found = status.found();
    const bool readWithClaude = preferences.readWithClaude();
    const QStringList lines = headerLines(status.summary(), found, status.account());
    // A label without a line is emptied and hidden. With the program missing there is just the
    // summary, so the second label goes.
    for (int i = 0; i < 2; ++i) {
        headerLineLabels[size_t(i)]->setText(i < lines.size() ? lines[i] : QString());
        headerLineLabels[size_t(i)]->setVisible(i < lines.size());
    }
    const auto failure = headerFailure(found, status.signedIn(), installPageFailed);
    headerFailureLabel->setText(failure.value_or(QString()));
    headerFailureLabel->setVisible(failure.has_value());
    // With no stored model an empty optional goes to ModelChoice, so the detail line still has a
    // choice to describe.
    const QVariant stored = preferences.value(QString::fromLatin1(ReaderSettings::modelKey));
    model->setDetail(
        ModelChoice::choice(stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt).trait);
    // Turning Read with AI off leaves the Model row in view but marked off; a missing program
    // hides it altogether.
    model->setOff(!readWithClaude);
    model->setVisible(found);
    reading->setVisible(found);
    const AgentConnections::Row harness = agents.row(AgentHarness::claudeCode);
    // Sending pages needs three things at once: the program found here, a command line known to
    // the agents object, and the helper.
    pages->setVisible(found && harness.cli.has_value() && agents.helper().has_value());
    pages->setDetail(harness.state == AgentInstall::State::elsewhere ? agents.detail(AgentHarness::claudeCode)
                                                                    : QStringLiteral("Only when you ask it to"));
    pages->setFailure(harness.problem);
    explanation->setText(sentence(found, readWithClaude, status.terms()));
    const AgentConnections::Row other = agents.row(AgentHarness::codex);
    codex->setDetail(agents.detail(AgentHarness::codex));
    codex->setFailure(other.problem);
}

} // namespace lumera
