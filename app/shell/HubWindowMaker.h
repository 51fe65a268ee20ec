#pragma once

#include "hub/HubController.h"

namespace lumera {

class AppModel;
class ShellRoads;

// Makes the hub window with its main menu, its drops and its notice strip on the app model.
HubController::WindowMaker hubWindowMaker(AppModel& model, ShellRoads& roads);

} // namespace lumera
