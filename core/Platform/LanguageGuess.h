#pragma once

// The dominant language of a text, as CLD2 finds it: enough to choose a voice that can
// pronounce it, or the language a scanned page is read in.

#include <QString>
#include <optional>

namespace lumera {

struct LanguageGuess {
    LanguageGuess() = delete;

    // A base language code such as "de"; none when the text gives too little to go on, so
    // that the caller falls back on the system's language rather than on a guess.
    static std::optional<QString> dominant(const QString& text);
};

} // namespace lumera
