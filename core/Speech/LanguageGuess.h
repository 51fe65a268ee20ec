#pragma once

// The dominant language of a text, as far as its script and its commonest words tell: enough
// to choose a voice that can pronounce it.

#include <QString>
#include <optional>

namespace lumera {

struct LanguageGuess {
    LanguageGuess() = delete;

    // A base language code such as "de"; none when the text gives too little to go on.
    static std::optional<QString> dominant(const QString& text);
};

} // namespace lumera
