/*
 * Builds the closure that makes a hub window and ties it to the app model. Every call creates a
 * window, gives it a menu bar, and routes drops, the notice strip, held documents and the capture
 * card between the view and the models. State shown in the strips is pushed once by hand and then
 * again on each change signal. The closure keeps references to the model, the commands and the
 * capture model, so all three must outlive it and the windows it makes.
 */
#include "shell/WindowMaker.h"

#include "capture/CaptureCard.h"
#include "capture/CaptureModel.h"
#include "hub/HubModel.h"
#include "hub/HubView.h"
#include "hub/HubWindow.h"
#include "imports/OpeningModel.h"
#include "settings/Preferences.h"
#include "settings/SettingsViews.h"
#include "setup/SetupViews.h"
#include "shell/AppModel.h"
#include "shell/AppSettingsHost.h"
#include "shell/ImportFeed.h"
#include "shell/MainMenuBar.h"
#include "shell/ShellCommands.h"

#include <QMenuBar>

namespace lumera {

namespace {

// The capture card inside the window: shown while the capture model has feedback for the
// window, as wide as the notes beside the page on the page screen.
void showCaptureCardIn(HubView& view, HubModel& hub, CaptureModel& capture) {
    // Made hidden and handed to the view before the first follow() decides whether it shows.
    auto* card = new CaptureCard(capture, false, std::nullopt, &view);
    card->hide();
    view.setCard(card);
    auto follow = [&view, &hub, &capture, card] {
        const bool shown = capture.feedback() && capture.inWindow();
        if (shown) {
            const auto tab = hub.currentTab();
            // No current tab, or a tab on another screen, leaves the fitting empty, so the notes
            // width applies on the page screen alone.
            const bool page = tab && tab->session().screen() == ReaderSession::Screen::page;
            card->setFitting(page ? std::optional<int>(int(hub.readingDesk(hub.notesShare()).notes))
                                  : std::nullopt);
            // Placed while still hidden, after its width is set, so the card does not appear at an
            // old position.
            view.placeCard();
        }
        card->setVisible(shown);
    };
    // The card is the context object, so both connections end with it.
    QObject::connect(&capture, &CaptureModel::feedbackChanged, card, follow);
    QObject::connect(&capture, &CaptureModel::inWindowChanged, card, follow);
    QObject::connect(card, &CaptureCard::resized, &view, [&view] { view.placeCard(); });
    // Feedback may already be there when the window is made, and no signal would announce it.
    follow();
}

} // namespace

HubController::WindowMaker windowMaker(AppModel& model, const Commands& commands,
                                          CaptureModel& capture) {
    return [&model, &commands, &capture](HubModel& hubModel, HubController& actions) -> QWidget* {
        HubWindow* window = HubView::makeWindow(hubModel, actions);
        new MainMenuBar(commands, *window->menuBar(), window);
        // An unchecked cast: it relies on makeWindow putting a HubView in the centre of the
        // window.
        auto* view = static_cast<HubView*>(window->centralWidget());
        view->receiveDrop = [&model](const QList<QUrl>& urls, const std::optional<QUuid>& project) {
            return model.opening().receiveDrop(urls, project);
        };
        ColumnStrips& strips = view->strips();
        // The signal reports later changes only, so a notice raised before this window existed has
        // to be copied in first.
        strips.setNotice(model.notices().notice(), model.notices().noticeIsProgress());
        QObject::connect(&model.notices(), &NoticeModel::noticeChanged, &strips, [&model, &strips] {
            strips.setNotice(model.notices().notice(), model.notices().noticeIsProgress());
        });
        // Dismissing clears the notice in the model, not in the strip; the strip empties through
        // the noticeChanged connection above.
        QObject::connect(&strips, &ColumnStrips::dismissNotice, &model,
                         [&model] { model.notices().setNotice(std::nullopt); });
        strips.setSecretHolds(model.plans().secretHolds());
        QObject::connect(&model.plans(), &PlansModel::secretHoldsChanged, &strips,
                         [&model, &strips] { strips.setSecretHolds(model.plans().secretHolds()); });
        QObject::connect(&strips, &ColumnStrips::sendHeld, &model,
                         [&model](const QUuid& document) { model.plans().sendAnyway(document); });
        QObject::connect(&strips, &ColumnStrips::dismissHold, &model.plans(),
                         &PlansModel::dismissSecretHold);
        new ImportFeed(model, strips);
        showCaptureCardIn(*view, hubModel, capture);
        auto* settingsHost = new AppSettingsHost(model, window);
        new SettingsViews(hubModel, Preferences::shared(), *settingsHost, view->centreColumn(),
                          view->companionColumn());
        // The callback's flag picks how setup is left: true opens the sample document, false shows
        // the library in the hub.
        new SetupViews(
            hubModel, Preferences::shared(), *settingsHost,
            [&model](bool sample) {
                if (sample)
                    model.opening().openSample();
                else
                    showLibraryIn(model.hub());
            },
            view->centreColumn());
        return window;
    };
}

} // namespace lumera
