/*
 * Creates a SetupView over the centre widget when the hub's place becomes setup and deletes it
 * when the place is another. The view is a child that is put in no layout here, so an event filter
 * on the centre keeps their sizes equal.
 */
#include "setup/SetupViews.h"

#include "hub/HubColumn.h"
#include "hub/HubModel.h"
#include "style/Typography.h"

#include <QEvent>

namespace lumera {

SetupViews::SetupViews(HubModel& model, Preferences& preferences, SettingsHost& host, SetupView::Finish finished,
                       QWidget* centre)
    : QObject(centre), model(model), preferences(preferences), host(host), finished(std::move(finished)),
      centre(centre) {
    if (centre) centre->installEventFilter(this);
    connect(&model, &HubModel::placeChanged, this, &SetupViews::follow);
    follow();
}

void SetupViews::follow() {
    const bool shown = model.place().kind == HubPlace::Kind::setup;
    if (shown && !view_ && centre) {
        // The callback is copied, not moved, because each visit to setup makes a new view that
        // needs it.
        view_ = new SetupView(model.settings(), preferences, Typography::shared(), host, finished, centre);
        if (auto* pane = qobject_cast<EmptyPane*>(centre.data())) pane->setWaiting(std::nullopt);
    } else if (!shown) {
        delete view_;
    }
    if (view_ && centre) {
        view_->setGeometry(centre->rect());
        view_->show();
    }
}

bool SetupViews::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && view_ && centre) view_->setGeometry(centre->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace lumera
