#pragma once

#include "Model/Clock.h"
#include "Reading/QuoteText.h"

#include <QString>
#include <optional>

namespace lumera {

// The text of a file as the importer would read it now, for checking quotes against it.
// The last file's text is kept under the hash of its bytes, so that checking many quotes of
// one file imports it once, and a file whose bytes changed is imported again.
namespace ImportedText {

// One line per block of the imported document, reduced to quote text; none when the file
// cannot be read or imported. Safe from any thread; two threads asking for the same new file
// at once may both import it.
std::optional<QuoteText> text(const QString& path, const Clock& clock = systemClock());

} // namespace ImportedText

} // namespace lumera
