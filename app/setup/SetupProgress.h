#pragma once

#include "setup/SetupStep.h"

#include <QObject>

class QSettings;

namespace lumera {

// Where the first run stands, kept in the settings file so that a quit resumes it: the
// current step, the furthest step ever shown and whether it was finished.
class SetupProgress : public QObject {
    Q_OBJECT
public:
    static constexpr const char* stepKey = "setupStep";
    static constexpr const char* reachedKey = "setupReached";
    static constexpr const char* doneKey = "setupDone";
    static constexpr const char* memoryStatedKey = "memoryStated";

    explicit SetupProgress(QSettings& settings, QObject* parent = nullptr);

    SetupStep step() const;
    int reached() const;
    bool done() const;

    // Moves to a step; any step may be chosen whatever was reached.
    void go(SetupStep step);
    void back() { go(SetupSteps::back(step())); }
    void forward() { go(SetupSteps::forward(step())); }
    // The furthest step seen becomes at least the current one; written every time.
    void raiseReached();
    // Finished: done first, then back to the welcome for the next visit.
    void finish();

signals:
    void stepChanged(SetupStep step);

private:
    QSettings& settings;
};

} // namespace lumera
