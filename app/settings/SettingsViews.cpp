/*
 * Creates the settings view and its preview when the hub's place becomes settings, and deletes
 * both when it is anything else. follow() runs once at construction and on each place change, and
 * an event filter on the two columns keeps the overlays at their columns' size.
 */
#include "settings/SettingsViews.h"

#include "hub/HubColumn.h"
#include "hub/HubModel.h"
#include "settings/SettingsPreview.h"
#include "settings/SettingsView.h"

#include <QEvent>

namespace lumera {

SettingsViews::SettingsViews(HubModel& model, Preferences& preferences, SettingsHost& host, QWidget* centre,
                             QWidget* companion)
    : QObject(centre), model(model), preferences(preferences), host(host), centre(centre), companion(companion) {
    // Either column may be null; without a centre nothing is built, and without a companion only
    // the preview is left out.
    for (QWidget* column : {centre, companion})
        if (column) column->installEventFilter(this);
    connect(&model, &HubModel::placeChanged, this, &SettingsViews::follow);
    follow();
}

void SettingsViews::follow() {
    const bool shown = model.place().kind == HubPlace::Kind::settings;
    if (shown && !view_ && centre) {
        view_ = new SettingsView(preferences, host, centre);
        if (companion) preview_ = new SettingsPreview(preferences, &host, companion);
    } else if (!shown) {
        // Both are QPointers, so they read null after this and the next visit builds new ones.
        delete view_;
        delete preview_;
    }
    // The settings take the place of the columns' quiet words while they show.
    if (auto* pane = qobject_cast<EmptyPane*>(centre.data()); pane && view_) pane->setWaiting(std::nullopt);
    if (auto* pane = qobject_cast<EmptyPane*>(companion.data()); pane && preview_) pane->setWaiting(std::nullopt);
    // Sized before being shown, so they don't first appear at a default size.
    fit();
    if (view_) view_->show();
    if (preview_) preview_->show();
}

void SettingsViews::fit() {
    if (view_ && centre) view_->setGeometry(centre->rect());
    if (preview_ && companion) preview_->setGeometry(companion->rect());
}

bool SettingsViews::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) fit();
    return QObject::eventFilter(watched, event);
}

} // namespace lumera
