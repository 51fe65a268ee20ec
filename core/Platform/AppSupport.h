#pragma once

#include "Platform/AppIdentity.h"

#include <QProcessEnvironment>
#include <QString>
#include <variant>

namespace lumera {

// The support folder that holds the library, derived by the same rules in both programs.
namespace AppSupport {

inline constexpr const char* overrideVariable = "LUMERA_SUPPORT_DIR";
inline constexpr const char* refusedReason = "only debug builds honour it";

struct Standard {
    QString folder;
    friend bool operator==(const Standard&, const Standard&) = default;
};
struct Overridden {
    QString folder;
    friend bool operator==(const Overridden&, const Overridden&) = default;
};
struct Refused {
    QString reason;
    friend bool operator==(const Refused&, const Refused&) = default;
};
using Location = std::variant<Standard, Overridden, Refused>;

// The rule itself: the environment, whether this build honours the override, the identity.
Location locate(const QProcessEnvironment& environment, bool honoursOverride, AppIdentity identity);

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
QString applicationSupport(const QProcessEnvironment& environment);
QString standardDirectory(AppIdentity identity, const QString& base);

// The running program's location, worked out once.
const Location& location();
// The support folder; a refused override stops the program with its message.
QString directory();
bool isOverridden();

} // namespace AppSupport

} // namespace lumera
