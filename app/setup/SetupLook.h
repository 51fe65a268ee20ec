#pragma once

#include "style/TextStyle.h"

namespace lumera {

// The first run's own text styles, all in the serif face and scaled with the interface size.
namespace SetupLook {

TextStyle stepTitle();   // 34 on 40
TextStyle stepText();    // 15 on 22
TextStyle name();        // the application's name, 56 on 64
TextStyle rowName();     // 20 on 26
TextStyle rowDetail();   // 15 on 22
TextStyle sampleTitle(); // 20 on 26

constexpr int column = 440;

} // namespace SetupLook

} // namespace lumera
