#pragma once

#include "hub/HubController.h"

namespace lumera {

class AppModel;
class CaptureModel;
class Commands;

// Makes the hub window with its main menu, its drops, its notice strip and the capture card
// on the app model.
HubController::WindowMaker windowMaker(AppModel& model, const Commands& commands,
                                          CaptureModel& capture);

} // namespace lumera
