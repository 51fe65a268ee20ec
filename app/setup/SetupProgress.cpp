/*
 * Keeps the first run's state in QSettings alone, with no copy in memory, so each getter reads
 * what was last written.
 */
#include "setup/SetupProgress.h"

#include <QSettings>
#include <algorithm>

namespace lumera {

namespace {

QString key(const char* name) { return QString::fromLatin1(name); }

} // namespace

SetupProgress::SetupProgress(QSettings& settings, QObject* parent) : QObject(parent), settings(settings) {}

SetupStep SetupProgress::step() const {
    // A missing or unknown name reads as the welcome.
    return SetupSteps::fromRaw(settings.value(key(stepKey)).toString());
}

int SetupProgress::reached() const { return settings.value(key(reachedKey), 0).toInt(); }

bool SetupProgress::done() const { return settings.value(key(doneKey), false).toBool(); }

void SetupProgress::go(SetupStep next) {
    // Compared before the write, since step() reads the same key.
    const bool moved = next != step();
    settings.setValue(key(stepKey), SetupSteps::rawValue(next));
    // Must follow the write of the step, which it reads back. Going to page (2) after reaching
    // ready (4) leaves 4.
    raiseReached();
    if (moved) emit stepChanged(next);
}

void SetupProgress::raiseReached() {
    settings.setValue(key(reachedKey), std::max(reached(), SetupSteps::index(step())));
}

void SetupProgress::finish() {
    settings.setValue(key(doneKey), true);
    const bool moved = step() != SetupStep::welcome;
    settings.setValue(key(stepKey), SetupSteps::rawValue(SetupStep::welcome));
    settings.sync();
    // Sent last, so a listener already finds done() true.
    if (moved) emit stepChanged(SetupStep::welcome);
}

} // namespace lumera
