/*
 * Holds the order of the setup steps and the words that go with each. Moving back and forth is
 * arithmetic on the enum's values, while the settings file stores names, which rawValue writes and
 * fromRaw reads.
 */
#include "setup/SetupStep.h"

namespace lumera::SetupSteps {

// Relies on the enum's order: welcome 0, agents 1, page 2, capture 3, ready 4. SetupProgress
// stores this number as the furthest step, so a new order would change what a stored number means.
int index(SetupStep step) { return int(step); }

// These names are stored, not shown. After a rename an older stored name no longer matches, and
// fromRaw sends the reader to the welcome.
QString rawValue(SetupStep step) {
    switch (step) {
    case SetupStep::welcome: return QStringLiteral("welcome");
    case SetupStep::agents: return QStringLiteral("agents");
    case SetupStep::page: return QStringLiteral("page");
    case SetupStep::capture: return QStringLiteral("capture");
    case SetupStep::ready: return QStringLiteral("ready");
    }
    // Reached only by a value outside the enum. With no default above, compilers can warn when a
    // new step lacks its case.
    return {};
}

SetupStep fromRaw(const QString& name) {
    // Searches through rawValue, so the two directions cannot drift apart. The comparison is
    // case-sensitive: "Page" gives the welcome.
    for (SetupStep step : allSetupSteps)
        if (rawValue(step) == name) return step;
    return SetupStep::welcome;
}

QString title(SetupStep step) {
    switch (step) {
    case SetupStep::welcome: return QStringLiteral("Lumera");
    case SetupStep::agents: return QStringLiteral("Connect your agents");
    case SetupStep::page: return QStringLiteral("Your page");
    case SetupStep::capture: return QStringLiteral("Capture, optional");
    case SetupStep::ready: return QStringLiteral("Ready");
    }
    return {};
}

QString railLabel(SetupStep step) {
    switch (step) {
    case SetupStep::welcome: return QStringLiteral("Lumera");
    case SetupStep::agents: return QStringLiteral("Agents");
    case SetupStep::page: return QStringLiteral("Page");
    case SetupStep::capture: return QStringLiteral("Capture");
    case SetupStep::ready: return QStringLiteral("Ready");
    }
    return {};
}

// The minutes matter to the ready step alone; the others ignore them.
QString text(SetupStep step, int sampleMinutes) {
    switch (step) {
    case SetupStep::welcome:
        return QStringLiteral("Read what you and your agents collect, page by page, with Claude in the margin.");
    case SetupStep::agents:
        return QStringLiteral("They send pages here when you ask. Through Claude Code, Claude also reads beside "
                              "you.");
    case SetupStep::page: return QStringLiteral("Settings \u2192 Reading changes it later.");
    case SetupStep::capture:
        return QStringLiteral("Read text selected in any app with a shortcut: a chat, a terminal, a PDF. "
                              "Agents' pages need none of it.");
    case SetupStep::ready:
        // Repeats the words of SampleDocument::title, so a new sample title has to be changed here
        // as well.
        return QStringLiteral("A sample to try: Why some customers got two receipts, ") +
               QString::number(sampleMinutes) + QStringLiteral(" min.");
    }
    return {};
}

SetupStep back(SetupStep step) {
    // Stays on the welcome, as 0 - 1 would be no step; forward stops at ready in the same way.
    return step == SetupStep::welcome ? step : SetupStep(index(step) - 1);
}

SetupStep forward(SetupStep step) {
    return step == SetupStep::ready ? step : SetupStep(index(step) + 1);
}

QString announcement(SetupStep step) {
    // Index 4 would read "step 4 of 3", so ready leaves before the count. The page step gives
    // "Your page, step 2 of 3".
    if (step == SetupStep::ready) return QStringLiteral("Ready");
    // The welcome counts as step 0: the numbered steps are the three between it and ready.
    return title(step) + QStringLiteral(", step ") + QString::number(index(step)) + QStringLiteral(" of 3");
}

} // namespace lumera::SetupSteps
