/*
 * Scans the raw bytes for nesting depth first, so input nested too deeply is turned away before
 * parsing starts.
 */
#include "Quiz/OutsideJson.h"

#include "Platform/JsonNesting.h"

namespace lumera::OutsideJson {

Json read(const QByteArray& bytes) {
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    if (JsonNesting::exceeds(text)) return Json(Json::value_t::discarded);
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace lumera::OutsideJson
