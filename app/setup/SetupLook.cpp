/*
 * Builds a new TextStyle on every call, so a change to one result never reaches another. The ready
 * screen hands these functions to its labels by address, as in &SetupLook::rowName, so they must
 * stay callable without arguments.
 */
#include "setup/SetupLook.h"

namespace lumera::SetupLook {

namespace {

const QString serif = QStringLiteral("SourceSerif4Roman-Regular");

} // namespace

TextStyle stepTitle() {
    TextStyle style = TextStyle::inFace(serif, 34, 40, 380);
    style.tracking = -0.016;
    return style;
}

TextStyle stepText() { return TextStyle::inFace(serif, 15, 22, 400, true); }

TextStyle name() {
    TextStyle style = TextStyle::inFace(serif, 56, 64, 320);
    style.tracking = -0.028;
    return style;
}

TextStyle rowName() { return TextStyle::inFace(serif, 20, 26, 430); }

TextStyle rowDetail() { return TextStyle::inFace(serif, 15, 22, 400, true); }

TextStyle sampleTitle() { return TextStyle::inFace(serif, 20, 26, 420); }

} // namespace lumera::SetupLook
