#pragma once

#include "Agents/AgentHarness.h"
#include "setup/SetupProgress.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QSettings;

namespace lumera {

class Preferences;
class SettingsHost;
class SetupRail;
class Typography;

// The setup place: the current step's screen, beside it at the middle steps what it sets,
// and under it the footer with Back, the rail and the way forward. Every move goes through
// the stored progress, so a quit resumes at the same step.
class SetupView : public QWidget {
    Q_OBJECT
public:
    // Finishing: true opens the sample, false the library.
    using Finish = std::function<void(bool sample)>;

    static constexpr int wideFrom = 1160;
    static constexpr int tightBelow = 640;
    static constexpr int footerHeight = 88;

    SetupView(QSettings& settings, Preferences& preferences, Typography& type, SettingsHost& host, Finish finished,
              QWidget* parent = nullptr);

    SetupProgress& progress() { return progress_; }
    SetupStep step() const { return progress_.step(); }

    // At the agents step, whether anything is there to go on with: "Continue", else "Skip".
    bool canContinue() const;
    static bool claudeCodeFound();
    static std::vector<AgentHarness> connectedAgents();

    void go(SetupStep step);
    void begin() { go(SetupStep::agents); }
    void back() { go(SetupSteps::back(step())); }
    void forward() { go(SetupSteps::forward(step())); }
    void finish(bool sample);
    // Return: Begin, Continue or Read a sample, as the step offers.
    void enter();

signals:
    void stepShown(SetupStep step);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void refreshLive();
    QWidget* middleStep(SetupStep step);
    QWidget* readyScreen();
    QWidget* footer(SetupStep step);
    void placeForward(QWidget* slot);

    QSettings& settings;
    Preferences& preferences;
    Typography& type;
    SettingsHost& host;
    Finish finished;
    SetupProgress progress_;
    QPointer<QWidget> content;
    QPointer<QWidget> previewSlot;
    QPointer<QWidget> preview;
    QPointer<QWidget> forwardButton;
    bool laidWide = false;
    bool laidTight = false;
};

} // namespace lumera
