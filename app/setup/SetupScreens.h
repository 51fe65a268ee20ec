#pragma once

#include <functional>

class QSettings;
class QWidget;

namespace lumera {

class SettingsHost;
class Typography;

// The screens of the steps that are built from settings parts.
namespace SetupScreens {

// The agent rows of the Agents settings.
QWidget* agents(SettingsHost& host, QWidget* parent);
// Four page faces and the reading size.
QWidget* page(Typography& type, QWidget* parent);
// The global shortcuts with the accessibility bus, and where highlights are kept; showing it
// marks that the reader was told.
QWidget* capture(SettingsHost& host, QSettings& settings, QWidget* parent);

} // namespace SetupScreens

} // namespace lumera
