#pragma once

#include "Library/LibraryStore.h"
#include "Library/Projects/SourceFreshness.h"
#include "Model/Source.h"

#include <QCoroTask>
#include <QObject>
#include <QUuid>
#include <optional>

namespace lumera {

// Runs the freshness checks of a document being opened away from the main thread and hands
// the answer back there. Keeps no results: every call checks afresh.
class FreshnessModel : public QObject {
    Q_OBJECT

public:
    explicit FreshnessModel(LibraryStore& store, QObject* parent = nullptr);

    // Whether the file or web page behind a document that a written page rests on has
    // changed; none for other sources, for documents nothing rests on, and when the store
    // cannot say.
    QCoro::Task<std::optional<SourceFreshness::State>> sourceState(Source source, QUuid id);

private:
    LibraryStore& store_;
};

} // namespace lumera
