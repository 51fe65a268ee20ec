// Precompiled for test programs of the application's models and views.
#pragma once

#include "App.h"

#include <gtest/gtest.h>
