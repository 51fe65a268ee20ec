#include "shell/LumeraApp.h"

#include "Library/LibraryStore.h"
#include "shell/Captured.h"
#include "shell/FrontWindow.h"
#include "shell/HotKeys.h"
#include "shell/HubWindowMaker.h"

namespace lumera {

LumeraApp::LumeraApp(const QString& supportFolder)
    : hubAccess_(hub_), model_(parts(supportFolder, hubAccess_, capture_)),
      services_(model_, hub_, capture_), roads_(model_, hub_) {
    hub_.setApp(&services_);
    hub_.setWindowMaker(hubWindowMaker(model_, roads_));
    model_.setShortcuts({HotKeys::label(HotKeys::Action::selection),
                         HotKeys::label(HotKeys::Action::resume)});
}

AppModel::Parts LumeraApp::parts(const QString& supportFolder, HubAccess& hub,
                                 CaptureDisplay& capture) {
    AppModel::Parts parts;
    parts.store = LibraryStore::inDirectory(supportFolder);
    parts.hub = &hub;
    parts.capture = &capture;
    parts.frontmostApp = []() -> std::optional<qint64> {
        const auto front = FrontWindow::current();
        return front ? front->pid : std::nullopt;
    };
    parts.readTrust = &Captured::isTrusted;
    parts.grabSelection = &Captured::grab;
    parts.askForAccessibility = &Captured::askForAccessibility;
    return parts;
}

} // namespace lumera
