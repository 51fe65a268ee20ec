#pragma once

#include "Model/SourceRef.h"
#include "Pages/Citations/DocumentPassage.h"
#include "Pages/Citations/PageFreshness.h"

#include <QStringList>
#include <optional>

namespace lumera {

// The words and choices of a cited passage block, apart from any widget.
namespace CitedPassageText {

// "Doc · quote found in this passage", then how the document's own file stands, when that says
// anything.
QStringList statusLines(const SourceRef& source, const std::optional<PageFreshness::State>& state);
// The check failed, or what the page cites changed or vanished.
bool isFlagged(const SourceRef& source, const std::optional<PageFreshness::State>& state);
// The heading above the passage, unless it is one of the parts shown.
std::optional<QString> headingLine(const DocumentPassage::Reading& reading);

} // namespace CitedPassageText

} // namespace lumera
