#include "shell/LumeraApp.h"

#include "Agents/Wire/AgentWire.h"
#include "Library/LibraryStore.h"
#include "Library/LibraryStoreOff.h"
#include "agents/AgentConnections.h"
#include "agents/AgentLink.h"
#include "agents/AgentModel.h"
#include "agents/CLIStatus.h"
#include "capture/Captured.h"
#include "platform/ActivationWatch.h"
#include "platform/FrontWindow.h"
#include "platform/UpdateModel.h"
#include "shell/ClaudeWriters.h"
#include "shell/HotKeys.h"
#include "shell/ShellCommands.h"
#include "shell/WindowMaker.h"

namespace lumera {

LumeraApp::LumeraApp(const QString& supportFolder)
    : navigation_(hub_),
      // Agents are let in once the model has loaded the library.
      model_(parts(supportFolder, navigation_, capture_,
                   [this, socket = AgentWire::socketPath(supportFolder)] {
                       model_.agents().model().start(socket);
                   })),
      hubHost_(model_, hub_, capture_, commands_, shortcuts_), desktop_(model_, hub_, shortcuts_),
      commands_(shellCommands(desktop_)) {
    hub_.setApp(&hubHost_);
    hub_.setClock(model_.clock());
    QObject::connect(&model_, &AppModel::libraryChanged, &hub_, &HubController::libraryChanged);
    QObject::connect(&model_.projects(), &ProjectsModel::projectsChanged, &hub_,
                     &HubController::projectsChanged);
    // The sidebar's foot follows the highlights and the chosen Claude Code program.
    QObject::connect(&model_.highlights(), &LibraryHighlights::highlightsChanged, &hub_, &HubController::footChanged);
    QObject::connect(&CLIStatus::shared(), &CLIStatus::changed, &hub_, &HubController::footChanged);
    QObject::connect(&CLIStatus::shared(), &CLIStatus::pathChanged, &hub_, &HubController::footChanged);
    QObject::connect(&model_.updates(), &UpdateModel::availableChanged, &hub_,
                     &HubController::footChanged);
    QObject::connect(&AgentConnections::shared(), &AgentConnections::rowsChanged, &hub_,
                     &HubController::footChanged);
    hub_.setWindowMaker(windowMaker(model_, commands_, capture_));
    ClaudeWriters::install(model_);
    shortcuts_.setTexts({HotKeys::label(HotKeys::Action::selection),
                         HotKeys::label(HotKeys::Action::resume)});
}

// The hub outlives the models it was given: its window's views and its tabs' callbacks
// reach into them, so it lets go of them all before they go.
LumeraApp::~LumeraApp() {
    hub_.detach();
}

AppModel::Parts LumeraApp::parts(const QString& supportFolder, HubNavigation& hub,
                                 CaptureDisplay& capture, std::function<void()> listenForAgents) {
    AppModel::Parts parts;
    parts.store = LibraryStore::inDirectory(supportFolder);
    // A new library takes as long to make as the fonts take to register: it is made beside
    // them, and the model's start finds it open. A failure is met again, and told, there.
    (void)parts.store->off(QThread::HighPriority, [](LibraryStore& store) {
        try {
            store.open();
        } catch (...) {
        }
    });
    parts.hub = &hub;
    parts.capture = &capture;
    parts.frontmostApp = []() -> std::optional<qint64> {
        const auto front = FrontWindow::current();
        return front ? front->pid : std::nullopt;
    };
    parts.readTrust = &Captured::isTrusted;
    parts.grabSelection = &Captured::grab;
    parts.askForAccessibility = &Captured::askForAccessibility;
    parts.listenForAgents = std::move(listenForAgents);
    parts.watchActivation = &ActivationWatch::start;
    return parts;
}

} // namespace lumera
