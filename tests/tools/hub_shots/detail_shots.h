#pragma once

#include <QString>

class QWidget;

namespace lumera {

class AppModel;
class HubController;

// The pictures of a document's detail: the source pane on a changed file of a linked folder
// and on a cited passage of a library document, in the theme already set. More pictures of
// the detail place are added here.
// While a window test reads the place shown, the picture `name` holds it there (see hub_shots).
void holdForReader(const QString& name);

bool detailShots(const QString& out, const QString& theme, AppModel& model, HubController& hub,
                 QWidget* window);

} // namespace lumera
