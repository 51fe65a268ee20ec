#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// One of the models the reader may choose, kept under "model" by its id. It lives with the
// reader's settings so that both the settings place and the margin's head can offer it.
struct ModelChoice {
    QString id;
    QString name;  // "Opus 5.5"
    QString trait; // "Most capable, slower"

    // Most capable first: opus, sonnet, haiku.
    static const std::vector<ModelChoice>& all();
    // The id when it is exactly one of the offered ones, else the default model.
    static QString resolvedID(const std::optional<QString>& stored);
    // "Claude Opus 5.5" for an offered id; any other id as it is.
    static QString displayName(const QString& id);
    // "Claude Code · " and the name of the stored model.
    static QString claudeCodeLabel(const std::optional<QString>& stored);
    static ModelChoice choice(const std::optional<QString>& stored);

    friend bool operator==(const ModelChoice&, const ModelChoice&) = default;
};

} // namespace lumera
