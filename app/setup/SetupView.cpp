/*
 * Runs the first-run setup as one widget that shows a single step at a time and rebuilds its whole
 * content when the stored step changes. A move by button, rail or key goes to SetupProgress, whose
 * stepChanged brings the announcement and then build(). Agent, command line and host signals go to
 * refreshLive() instead, which replaces just the parts that depend on them, except at the ready
 * step, which is built anew. build() records the layout it used in laidWide and laidTight, and
 * resizeEvent() compares against these. The parts hang under content, and the QPointers to them
 * turn null when it is deleted.
 */
#include "setup/SetupView.h"

#include "agents/AgentConnections.h"
#include "agents/CLIStatus.h"
#include "settings/AppearanceSettings.h"
#include "settings/Preferences.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsLook.h"
#include "setup/SampleDocument.h"
#include "setup/SetupLook.h"
#include "setup/SetupPreview.h"
#include "setup/SetupRail.h"
#include "setup/SetupReady.h"
#include "setup/SetupScreens.h"
#include "setup/SetupSummary.h"
#include "setup/welcome/SetupHello.h"
#include "style/Appearance.h"
#include "style/Announcer.h"
#include "style/FloatingStrip.h"
#include "style/Labels.h"
#include "style/Settle.h"
#include "style/Typography.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>

namespace lumera {

SetupView::SetupView(QSettings& settings, Preferences& preferences, Typography& type, SettingsHost& host,
                     Finish finished, QWidget* parent)
    : QWidget(parent), settings(settings), preferences(preferences), type(type), host(host),
      finished(std::move(finished)), progress_(settings) {
    setObjectName(QStringLiteral("SetupView"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The step is announced before its widgets are built, so the announcement can't depend on the
    // new content.
    connect(&progress_, &SetupProgress::stepChanged, this, [this](SetupStep now) {
        announce(SetupSteps::announcement(now), true);
        build();
    });
    // Qt tells the main Return key from the keypad's Enter, so both get a shortcut.
    auto* enterKey = new QShortcut(QKeySequence(Qt::Key_Return), this);
    connect(enterKey, &QShortcut::activated, this, &SetupView::enter);
    auto* enterPad = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    connect(enterPad, &QShortcut::activated, this, &SetupView::enter);
    // What the steps show of agents and the desktop follows them while Setup is open.
    connect(&AgentConnections::shared(), &AgentConnections::rowsChanged, this, &SetupView::refreshLive);
    connect(&CLIStatus::shared(), &CLIStatus::changed, this, &SetupView::refreshLive);
    connect(&host, &SettingsHost::changed, this, &SetupView::refreshLive);
    progress_.raiseReached();
    build();
}

bool SetupView::claudeCodeFound() { return CLIStatus::shared().found(); }

// The result follows the order of allCases, not the order of connecting. An agent without a row,
// or with a row in another state, is left out, so with no rows the list is empty.
std::vector<AgentHarness> SetupView::connectedAgents() {
    std::vector<AgentHarness> connected;
    const auto& rows = AgentConnections::shared().rows();
    for (AgentHarness::Value harness : AgentHarness::allCases) {
        const auto row = rows.find(harness);
        if (row != rows.end() && row->second.state == AgentInstall::State::connected) connected.emplace_back(harness);
    }
    return connected;
}

// This chooses the label and look of the forward button and doesn't hold the user back: forward()
// and enter() move on whatever it returns. Away from the agents step it is true, so the button
// there reads Continue.
bool SetupView::canContinue() const {
    if (step() != SetupStep::agents) return true;
    return claudeCodeFound() || !connectedAgents().empty();
}

void SetupView::go(SetupStep next) { progress_.go(next); }

void SetupView::finish(bool sample) {
    // Completion goes into the progress before the callback runs, and nothing of the view is used
    // after it. An empty callback is allowed.
    progress_.finish();
    if (finished) finished(sample);
}

// The middle steps share the default, so Return there does the same as the forward button, even
// when that reads Skip.
void SetupView::enter() {
    switch (step()) {
    case SetupStep::welcome: begin(); break;
    case SetupStep::ready: finish(true); break;
    default: forward(); break;
    }
}

void SetupView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    AgentConnections::shared().refresh();
    progress_.raiseReached();
}

void SetupView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = width() >= wideFrom;
    const bool tight = height() < tightBelow;
    // Only crossing a threshold rebuilds: going from 1200 to 1170 wide keeps the content, going on
    // to 1159 swaps the two-column layout for the narrow one. Rebuilding at every size would throw
    // away the widgets, with their scroll position, all through a drag of the window's edge.
    if (wide != laidWide || tight != laidTight) build();
}

void SetupView::refreshLive() {
    const SetupStep now = step();
    if (now == SetupStep::ready) {
        build();
        return;
    }
    // Connecting an agent turns Skip into Continue without rebuilding the rows at work.
    if (forwardButton && forwardButton->property("primary").toBool() != canContinue()) {
        QWidget* slot = forwardButton->parentWidget();
        delete forwardButton;
        placeForward(slot);
    }
    // The capture preview tells whether the shortcut can read selections yet.
    if (now == SetupStep::capture && previewSlot) {
        delete preview;
        preview = new SetupPreview(now, host, preferences, previewSlot);
        previewSlot->layout()->addWidget(preview);
    }
}

void SetupView::build() {
    // The layout flags come first because middleStep() and readyScreen() read them. Deleting
    // content then takes its child widgets along, so preview, previewSlot and forwardButton become
    // null before the new step sets those it needs.
    laidWide = width() >= wideFrom;
    laidTight = height() < tightBelow;
    delete content;
    content = new QWidget(this);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    const SetupStep now = step();
    switch (now) {
    case SetupStep::welcome:
        stack->addWidget(new SetupHello([this] { begin(); }, AppearanceState::shared().reduceMotion(),
                                        ReaderClock::system(), content),
                         1);
        break;
    case SetupStep::ready: stack->addWidget(readyScreen(), 1); break;
    default: stack->addWidget(middleStep(now), 1); break;
    }
    if (now != SetupStep::welcome) stack->addWidget(footer(now));
    static_cast<QVBoxLayout*>(layout())->addWidget(content);
    content->show();
    // This follows each build, so a listener can hear the same step again after a resize across a
    // threshold or a refresh at the ready step.
    emit stepShown(now);
}

QWidget* SetupView::middleStep(SetupStep now) {
    auto* area = new QWidget(content);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(laidWide ? 96 : 32, height() >= 560 ? 64 : 24, laidWide ? 96 : 32, 0);
    row->setSpacing(88);

    auto* scroll = new QScrollArea(area);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(SetupLook::column);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The column has no parent here because setWidget() takes ownership of it. Its layout is set
    // before that call, as QScrollArea requires.
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 32);
    stack->setSpacing(0);
    auto* title = new StyledLabel(&SetupLook::stepTitle, Palette::ink, column);
    title->setObjectName(QStringLiteral("SetupTitle"));
    title->setText(SetupSteps::title(now));
    title->setAccessibleName(title->text());
    auto* text = new StyledLabel(&SetupLook::stepText, Palette::muted, column);
    // The minutes matter only to the ready step's sentence, so 0 does here.
    text->setText(SetupSteps::text(now, 0));
    SettingsLook::wrap(text, 4);
    stack->addWidget(title);
    stack->addSpacing(10);
    stack->addWidget(text);
    QWidget* screen = nullptr;
    switch (now) {
    case SetupStep::agents: screen = SetupScreens::agents(host, column); break;
    case SetupStep::page: screen = SetupScreens::page(type, column); break;
    case SetupStep::capture: screen = SetupScreens::capture(host, settings, column); break;
    default: break;
    }
    if (screen) stack->addWidget(screen);
    stack->addStretch(1);
    scroll->setWidget(column);
    column->setAutoFillBackground(false); // the scroll area asks its content to fill
    Settle::apply(title, 0);
    Settle::apply(text, 1);
    if (screen) Settle::apply(screen, 2);

    if (laidWide) {
        row->addWidget(scroll);
        previewSlot = new QWidget(area);
        auto* slot = new QVBoxLayout(previewSlot);
        slot->setContentsMargins(0, 0, 0, 0);
        preview = new SetupPreview(now, host, preferences, previewSlot);
        slot->addWidget(preview);
        Settle::apply(previewSlot, 3);
        row->addWidget(previewSlot, 0, Qt::AlignTop);
        row->addStretch(1);
    } else {
        previewSlot = nullptr;
        row->addStretch(1);
        row->addWidget(scroll);
        row->addStretch(1);
    }
    return area;
}

QWidget* SetupView::readyScreen() {
    const bool aiReady = claudeCodeFound();
    const auto agents = connectedAgents();
    const bool trusted = host.accessibilityTrusted();
    const QVariant model = preferences.value(QStringLiteral("model"));
    // An unset model stays nullopt rather than becoming an empty string, so SetupSummary can fall
    // back on the resolved one.
    const auto modelID = model.isValid() ? std::optional<QString>(model.toString()) : std::nullopt;
    const QString face = type.readingFamily().value_or(AppearanceSettings::faceName(type.readingFace()));
    // Each row holds its label, its detail, a flag for whether the thing is set up, and the step
    // behind it. The page has nothing that could be missing, so its flag is fixed.
    const std::vector<SetupReady::Row> rows{
        {QStringLiteral("Agents"), SetupSummary::agents(aiReady, agents, modelID), aiReady || !agents.empty(),
         SetupStep::agents},
        {QStringLiteral("Page"), SetupSummary::page(face, type.readingSize(), preferences.readingAid()), true,
         SetupStep::page},
        {QStringLiteral("Capture"),
         SetupSummary::capture(trusted, host.combo(SettingsHost::Shortcut::selection).display()), trusted,
         SetupStep::capture},
    };
    auto* ready = new SetupReady(rows, laidTight, content);
    ready->setSentence(SetupSteps::text(SetupStep::ready, SampleDocument::minutes(SampleDocument::words())));
    connect(ready, &SetupReady::go, this, &SetupView::go);
    connect(ready, &SetupReady::finish, this, &SetupView::finish);
    return ready;
}

// The slot must carry a QHBoxLayout, since the static_cast below doesn't check it. refreshLive()
// calls this on a footer already on screen, where a new child stays hidden until shown, hence the
// explicit show().
void SetupView::placeForward(QWidget* slot) {
    const bool go = canContinue();
    auto* next = new ReaderButton((go ? QStringLiteral("Continue") : QStringLiteral("Skip")) + QStringLiteral("  \u21a9"),
                                  go ? ReaderButton::Kind::primary : ReaderButton::Kind::ghost,
                                  ReaderButton::Size::small, slot);
    next->setObjectName(QStringLiteral("SetupForward"));
    next->setProperty("primary", go);
    next->setFocusPolicy(Qt::NoFocus);
    connect(next, &ReaderButton::clicked, this, &SetupView::forward);
    static_cast<QHBoxLayout*>(slot->layout())->addWidget(next);
    next->show();
    forwardButton = next;
}

QWidget* SetupView::footer(SetupStep now) {
    auto* bar = new QWidget(content);
    bar->setObjectName(QStringLiteral("SetupFooter"));
    bar->setFixedHeight(footerHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(32, 0, 32, 0);
    row->setSpacing(0);

    auto* backSlot = new QWidget(bar);
    // The back and forward slots have the same fixed width, so the rail stays centred whether the
    // forward button reads Continue or Skip, or is absent at the ready step.
    backSlot->setFixedWidth(220);
    auto* backRow = new QHBoxLayout(backSlot);
    backRow->setContentsMargins(0, 0, 0, 0);
    auto* back = new ReaderButton(QStringLiteral("Back"), ReaderButton::Kind::ghost, ReaderButton::Size::small, backSlot);
    back->setObjectName(QStringLiteral("SetupBack"));
    back->setFocusPolicy(Qt::NoFocus);
    connect(back, &ReaderButton::clicked, this, &SetupView::back);
    backRow->addWidget(back);
    backRow->addStretch(1);

    auto* rail = new SetupRail(now, bar);
    connect(rail, &SetupRail::go, this, &SetupView::go);

    auto* forwardSlot = new QWidget(bar);
    forwardSlot->setFixedWidth(220);
    auto* forwardRow = new QHBoxLayout(forwardSlot);
    forwardRow->setContentsMargins(0, 0, 0, 0);
    forwardRow->addStretch(1);
    forwardButton = nullptr;
    if (now != SetupStep::ready) placeForward(forwardSlot);

    row->addWidget(backSlot);
    row->addStretch(1);
    row->addSpacing(12);
    row->addWidget(rail, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addStretch(1);
    row->addWidget(forwardSlot);
    return bar;
}

} // namespace lumera
