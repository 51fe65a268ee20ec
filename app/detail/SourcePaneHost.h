#pragma once

#include "Library/Store/LibraryEntry.h"
#include "Model/SourceRef.h"

#include <QFuture>
#include <QString>
#include <QUuid>
#include <optional>

namespace lumera {

// What the source pane asks of the window around it. The hub implements it; the pane never
// reaches the application's models directly. Main thread only.
class SourcePaneHost {
public:
    virtual ~SourcePaneHost() = default;

    // The stored entry of a library document, loaded off the main thread; none when the
    // library no longer holds it (a failing store reports its sentence itself).
    virtual QFuture<std::optional<LibraryEntry>> entry(const QUuid& document) = 0;
    // Opens the cited document in a reading tab at the cited block.
    virtual void openSource(const SourceRef& source) = 0;
    // Shows a file of a linked folder in the desktop's file manager, selected.
    virtual void showInFiles(const QString& path) = 0;
};

} // namespace lumera
