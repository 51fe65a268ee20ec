/*
 * Stores the shortcut texts and signals only when they differ.
 */
#include "commands/GlobalShortcuts.h"

namespace lumera {

void GlobalShortcuts::setTexts(const Texts& texts) {
    if (texts == texts_) return;
    texts_ = texts;
    emit textsChanged();
}

} // namespace lumera
