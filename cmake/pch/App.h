// Precompiled for the application's libraries: the core set and the Qt Gui and Widgets
// headers its views include.
#pragma once

#include "Core.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QVBoxLayout>
#include <QWidget>
