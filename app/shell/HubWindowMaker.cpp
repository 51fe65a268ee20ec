/*
 * Builds a hub window through HubView and ties its column strips to the app model in both
 * directions. Model state goes into the strips once by hand and again on each change signal, while
 * the strips' own signals call back into the model. The returned maker holds the model and the
 * commands by reference, so both must outlive it and the windows it makes.
 */
#include "shell/HubWindowMaker.h"

#include "hub/HubView.h"
#include "hub/HubWindow.h"
#include "shell/AppModel.h"
#include "shell/HubCommands.h"
#include "shell/ImportFeed.h"

#include <QMenuBar>

namespace lumera {

HubController::WindowMaker hubWindowMaker(AppModel& model, const Commands& commands) {
    return [&model, &commands](HubModel& hubModel, HubController& actions) -> QWidget* {
        HubWindow* window = HubView::makeWindow(hubModel, actions);
        new HubCommands(commands, *window->menuBar(), window);
        // The cast is unchecked: it relies on makeWindow having set a HubView as the central
        // widget.
        auto* view = static_cast<HubView*>(window->centralWidget());
        view->receiveDrop = [&model](const QList<QUrl>& urls, const std::optional<QUuid>& project) {
            return model.receiveDrop(urls, project);
        };
        ColumnStrips& strips = view->strips();
        // The connection below reports only later changes, so a notice that already stands has to
        // be handed over here.
        strips.setNotice(model.notice());
        QObject::connect(&model, &AppModel::noticeChanged, &strips,
                         [&model, &strips] { strips.setNotice(model.notice()); });
        QObject::connect(&strips, &ColumnStrips::dismissNotice, &model,
                         [&model] { model.setNotice(std::nullopt); });
        strips.setSecretHolds(model.secretHolds());
        QObject::connect(&model, &AppModel::secretHoldsChanged, &strips,
                         [&model, &strips] { strips.setSecretHolds(model.secretHolds()); });
        QObject::connect(&strips, &ColumnStrips::sendHeld, &model,
                         [&model](const QUuid& document) { model.sendAnyway(document); });
        QObject::connect(&strips, &ColumnStrips::dismissHold, &model,
                         &AppModel::dismissSecretHold);
        // The feed makes itself a child of the strips, which delete it.
        new ImportFeed(model, strips);
        return window;
    };
}

} // namespace lumera
