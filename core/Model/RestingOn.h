#pragma once

#include "Model/Document.h"

#include <QSet>
#include <QUuid>
#include <vector>

namespace lumera {

// The ids of the documents of `pages` that rest on `documents`: built on one of them, or on a
// page of `pages` that rests on them, through a chain of any length. Callers pass the written
// pages of the library.
QSet<QUuid> restingOn(const std::vector<Document>& pages, const QSet<QUuid>& documents);

} // namespace lumera
