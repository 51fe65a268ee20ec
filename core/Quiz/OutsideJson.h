#pragma once

#include "Model/JsonCoding.h"

#include <QByteArray>

namespace lumera {

// JSON from outside the application (the claude program, the Messages API, a tool call)
// read without throwing.
namespace OutsideJson {

// The bytes as JSON, or a discarded value (is_discarded()) when they are malformed or nest
// deeper than any reply or request needs.
Json read(const QByteArray& bytes);

} // namespace OutsideJson

} // namespace lumera
