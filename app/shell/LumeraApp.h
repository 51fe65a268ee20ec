#pragma once

#include "capture/CaptureModel.h"
#include "commands/Commands.h"
#include "commands/GlobalShortcuts.h"
#include "hub/HubController.h"
#include "shell/AppDesktopHost.h"
#include "shell/AppHubHost.h"
#include "shell/AppModel.h"
#include "shell/ControllerNavigation.h"

#include <QString>
#include <functional>

namespace lumera {

// The application's models and its hub window over one support folder, put together the
// one way the program, its pictures and its benchmarks all start it. Nothing is opened
// until the model starts; the window is made when first shown.
class LumeraApp {
public:
    explicit LumeraApp(const QString& supportFolder);
    ~LumeraApp();
    LumeraApp(const LumeraApp&) = delete;
    LumeraApp& operator=(const LumeraApp&) = delete;

    AppModel& model() { return model_; }
    HubController& hub() { return hub_; }
    AppDesktopHost& desktop() { return desktop_; }
    const Commands& commands() const { return commands_; }
    const GlobalShortcuts& shortcuts() const { return shortcuts_; }
    CaptureModel& captureCard() { return capture_; }

private:
    static AppModel::Parts parts(const QString& supportFolder, HubNavigation& hub,
                                 CaptureDisplay& capture, std::function<void()> listenForAgents);

    HubController hub_;
    CaptureModel capture_;
    ControllerNavigation navigation_;
    AppModel model_;
    GlobalShortcuts shortcuts_;
    AppHubHost hubHost_;
    AppDesktopHost desktop_;
    Commands commands_;
};

} // namespace lumera
