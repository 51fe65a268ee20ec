/*
 * Shows fixed sample content beside the settings and keeps one part of it in step with the
 * program's state. The constructor builds all widgets once; afterwards follow() changes only the
 * note and the sample's opacity. It runs on signals from the shared CLIStatus and Preferences, and
 * note() alone decides between ready and dimmed, with an empty text standing for ready.
 */
#include "agents/AgentsPreview.h"

#include "agents/CLIStatus.h"
#include "settings/Preferences.h"
#include "settings/SettingsLook.h"
#include "style/Labels.h"
#include "style/WidgetEffect.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumera {

namespace {

// A plain function, so its address can be given to text() as the label's style maker.
TextStyle serif() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 15, 22, 400, true);
}

StyledLabel* text(QWidget* parent, StyledLabel::StyleMaker style, Palette::Member color, const QString& words) {
    auto* label = new StyledLabel(std::move(style), color, parent);
    SettingsLook::wrap(label, 8);
    label->setText(words);
    return label;
}

} // namespace

// A missing program is reported before the setting: with neither in place the note asks to connect
// Claude Code, since turning on reading alone would not help.
QString AgentsPreview::note(bool found, bool readWithClaude) {
    if (found && readWithClaude) return {};
    return found ? QStringLiteral("Read with AI is off.") : QStringLiteral("Connect Claude Code for these.");
}

AgentsPreview::AgentsPreview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 20, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(new Label12(QStringLiteral("Say in your agent"), Palette::muted, this));
    for (const char* prompt : {"Explain this PR in Lumera", "Put this plan in Lumera"}) {
        stack->addSpacing(8);
        // The curly quotes are outside Latin-1, so they are added as QStringLiteral around the
        // prompt, which is plain ASCII and can go through fromLatin1.
        stack->addWidget(text(this, &serif, Palette::pageText,
                              QStringLiteral("\u201C") + QString::fromLatin1(prompt) + QStringLiteral("\u201D")));
    }
    stack->addSpacing(8);
    stack->addWidget(text(this, &TextStyle::small, Palette::muted,
                          QStringLiteral("It opens in the project linked to your agent's folder.")));
    stack->addSpacing(24);
    stack->addWidget(new Label12(QStringLiteral("What AI adds"), Palette::muted, this));
    // Starts empty; the follow() call at the end of the constructor gives it its text or hides it.
    noteLabel = text(this, &TextStyle::small, Palette::muted, QString());
    stack->addWidget(noteLabel);

    // The sample has a widget of its own so that one opacity dims its sentence and takeaways
    // together, while the note above stays at full strength.
    sample = new QWidget(this);
    auto* inner = new QVBoxLayout(sample);
    inner->setContentsMargins(0, 8, 0, 0);
    inner->setSpacing(0);
    inner->addWidget(text(sample, &serif, Palette::pageText,
                          QStringLiteral("The build passes again: it failed because your shell has no UTF-8 "
                                         "locale. Add two export lines to ~/.bashrc.")));
    inner->addSpacing(16);
    inner->addWidget(new Label12(QStringLiteral("Takeaways"), Palette::muted, sample));
    int number = 1;
    for (const char* takeaway : {"The build failed on a missing UTF-8 locale, not a package version",
                                 "The script and CI now export LANG and LC_ALL"}) {
        inner->addSpacing(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* count = new StyledLabel(&TextStyle::small, Palette::muted, sample);
        count->setText(QString::number(number++));
        // The width is fixed after the text is set, because the size hint depends on it. The
        // takeaway has the row's only stretch and takes the remaining width.
        count->setFixedWidth(count->sizeHint().width());
        row->addWidget(count, 0, Qt::AlignTop);
        row->addWidget(text(sample, &serif, Palette::pageText, QString::fromLatin1(takeaway)), 1);
        inner->addLayout(row);
    }
    stack->addWidget(sample);
    stack->addStretch(1);
    connect(&CLIStatus::shared(), &CLIStatus::changed, this, &AgentsPreview::follow);
    connect(&CLIStatus::shared(), &CLIStatus::pathChanged, this, &AgentsPreview::follow);
    connect(&Preferences::shared(), &Preferences::changed, this, &AgentsPreview::follow);
    // Needed here because the signals tell of changes only, and the state may already be settled
    // when this widget is made.
    follow();
}

// The same string drives both the note and the dimming, so a dimmed sample always has its reason
// above it.
void AgentsPreview::follow() {
    const bool found = CLIStatus::shared().found();
    const QString shown = note(found, Preferences::shared().readWithClaude());
    noteLabel->setText(shown);
    noteLabel->setVisible(!shown.isEmpty());
    WidgetEffect::of(sample).setOpacity("ready", shown.isEmpty() ? 1.0 : 0.4);
}

} // namespace lumera
