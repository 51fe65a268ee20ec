#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// One of the Claude models the reader may choose, with its short name and one-line trait.
// The stored setting "model" holds an id; anything else stored reads as the default.
struct ModelChoice {
    QString id;
    QString name;
    QString trait;

    // The offered models, most capable first.
    static const std::vector<ModelChoice>& all();
    // The stored id when it is exactly one of the offered ids, else the default model.
    static QString resolvedID(const std::optional<QString>& stored);
    // The entry for a stored id, resolved first.
    static const ModelChoice& choice(const std::optional<QString>& stored);
    // "Claude Opus 5.5" for an offered id; any other id unchanged.
    static QString displayName(const QString& id);

    friend bool operator==(const ModelChoice&, const ModelChoice&) = default;
};

} // namespace lumera
