#pragma once

#include "style/TextStyle.h"

namespace lumera::FigureStyles {

// Titles of margin figures and of the stages.
inline TextStyle title() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 15, 20, 430);
}
// The caption under a staged figure.
inline TextStyle stageCaption() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 16, 23, 400);
}

} // namespace lumera::FigureStyles
