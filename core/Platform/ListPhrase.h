#pragma once

#include <QString>
#include <vector>

namespace lumera {

// The items joined the way the default locale writes a list ("A, B, and C" in English);
// plain commas when the locale has no list rules.
QString listPhrase(const std::vector<QString>& items);

} // namespace lumera
