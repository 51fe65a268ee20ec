// Precompiled for test programs without a window: the core set and GoogleTest.
#pragma once

#include "Core.h"

#include <gtest/gtest.h>
