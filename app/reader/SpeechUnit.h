#pragma once

#include "Model/TextRange.h"

#include <QString>
#include <optional>

namespace lumera {

// One sentence handed to the voice: "s" and the sentence's index in the plan, and its text.
struct SpeechUnit {
    QString key;
    QString text;

    static QString keyOf(int sentence) { return QStringLiteral("s") + QString::number(sentence); }
    // The sentence index of a unit key; none for any other text.
    static std::optional<int> sentence(const QString& key);

    friend bool operator==(const SpeechUnit&, const SpeechUnit&) = default;
};

// The word the voice is saying: its unit and its characters in that unit's text.
struct SpokenWord {
    QString key;
    TextRange range;

    friend bool operator==(const SpokenWord&, const SpokenWord&) = default;
};

} // namespace lumera
