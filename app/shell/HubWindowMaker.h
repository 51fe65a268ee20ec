#pragma once

#include "hub/HubController.h"

namespace lumera {

class AppModel;
class Commands;

// Makes the hub window with its main menu, its drops and its notice strip on the app model.
HubController::WindowMaker hubWindowMaker(AppModel& model, const Commands& commands);

} // namespace lumera
