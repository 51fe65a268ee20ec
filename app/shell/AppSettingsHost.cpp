/*
 * Carries the requests of the settings pages to the app model, the global hot keys and the agent
 * widgets. In the other direction it joins three of the model's change signals into the one
 * `changed`, so a page asks again for the values it shows. The only state it owns is the stop
 * source of a running accessibility watch.
 */
#include "shell/AppSettingsHost.h"

#include "Platform/AppIdentity.h"
#include "agents/AgentRows.h"
#include "agents/AgentsPreview.h"
#include "platform/HotKeyCenter.h"
#include "shell/AppModel.h"
#include "shell/HotKeys.h"

namespace lumera {

namespace {

HotKeys::Action action(SettingsHost::Shortcut shortcut) {
    // Whatever is not `selection` becomes `resume`, so a new shortcut would act as resume until it
    // gets a case here.
    return shortcut == SettingsHost::Shortcut::selection ? HotKeys::Action::selection : HotKeys::Action::resume;
}

} // namespace

AppSettingsHost::AppSettingsHost(AppModel& model, QObject* parent) : SettingsHost(parent), model(model) {
    connect(&model.highlights(), &LibraryHighlights::highlightsChanged, this, &SettingsHost::changed);
    connect(&model.capture(), &SelectionCapture::accessibilityTrustedChanged, this, &SettingsHost::changed);
    connect(&model.forgetting(), &ForgettingModel::forgettingChanged, this, &SettingsHost::changed);
}

AppSettingsHost::~AppSettingsHost() {
    // Destroying a stop_source does not request a stop, so without this call the watch would not
    // learn that its host is gone.
    if (watching) watching->request_stop();
}

QWidget* AppSettingsHost::makeAgentsPage(QWidget* parent) { return new AgentRows(parent); }

QWidget* AppSettingsHost::makeAgentsPreview(QWidget* parent) { return new AgentsPreview(parent); }

bool AppSettingsHost::accessibilityTrusted() const { return model.capture().accessibilityTrusted(); }

void AppSettingsHost::askForAccessibility() { model.capture().askForAccessibility(); }

// Turning the watch on twice stops the first one through its own token before the second starts,
// so at most one watch from this host has not been told to stop.
void AppSettingsHost::watchAccessibility(bool on) {
    if (watching) {
        watching->request_stop();
        watching.reset();
    }
    if (!on) return;
    watching = std::make_unique<std::stop_source>();
    model.capture().watchAccessibility(watching->get_token());
}

QString AppSettingsHost::applicationName() const { return AppIdentity::current().name(); }

bool AppSettingsHost::forgetting() const { return model.forgetting().forgetting(); }

bool AppSettingsHost::hasHighlightsOfRemovedDocuments() const {
    // The first highlight whose document has left the library settles the answer; with no
    // highlights at all it is false.
    for (const Highlight& highlight : model.highlights().highlights())
        if (!highlight.documentInLibrary) return true;
    return false;
}

void AppSettingsHost::forgetRemovedDocumentsHighlights() {
    model.forgetting().forgetRemovedDocumentsHighlights();
}

void AppSettingsHost::forgetAll() { model.forgetting().forgetAll(); }

void AppSettingsHost::eraseAndRestart() { model.forgetting().eraseAndRestart(); }

UpdateModel* AppSettingsHost::updates() { return &model.updates(); }

KeyCombo AppSettingsHost::combo(Shortcut shortcut) const { return HotKeys::combo(action(shortcut)); }

KeyCombo AppSettingsHost::defaultCombo(Shortcut shortcut) const { return HotKeys::defaultCombo(action(shortcut)); }

void AppSettingsHost::save(const KeyCombo& combo, Shortcut shortcut) { HotKeys::save(combo, action(shortcut)); }

void AppSettingsHost::registerShortcuts() { HotKeys::registerShortcuts(); }

void AppSettingsHost::unregister(Shortcut shortcut) {
    // The enumerator's number itself serves as the hot key's id here, without passing through
    // action(), so reordering SettingsHost::Shortcut changes which key is released.
    HotKeyCenter::shared().unregister(std::uint32_t(shortcut));
}

} // namespace lumera
