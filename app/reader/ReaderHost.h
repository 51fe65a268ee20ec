#pragma once

#include "Library/Highlights/Highlight.h"
#include "Library/Highlights/MarginHold.h"
#include "Library/Highlights/MarginThread.h"
#include "Library/Projects/Project.h"
#include "Library/Store/LibraryEntry.h"
#include "Quiz/ModelConnection.h"

#include <QCoroTask>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace lumera {

class LibraryStore;
class ReaderSession;

// The application's services that a reading session, its margin and its marking reach.
// The app model implements it; the session holds it without owning it and checks for it
// before every use.
class ReaderHost {
public:
    // The memory gate's answer: the connection to send through, or why nothing may go.
    using MemoryRoute = std::variant<ModelConnection, MemoryHold>;

    virtual ~ReaderHost() = default;

    // Shows a one-line capture card inside the window.
    virtual void captureNothing(const QString& message) = 0;
    virtual LibraryStore& store() = 0;
    // True while the app model forgets something.
    virtual bool forgetting() const = 0;
    // Stores each new highlight, or removes the stored ones it overlaps.
    virtual void toggleHighlights(const std::vector<Highlight>& highlights) = 0;
    // Records that credentials of these kinds held a request for the document.
    virtual void holdSecrets(const std::vector<QString>& kinds, const QUuid& document) = 0;
    virtual std::optional<std::vector<QString>> secretHold(const QUuid& document) const = 0;
    // The document's row of the library list.
    virtual std::optional<LibrarySummary> summary(const QUuid& document) const = 0;
    virtual std::vector<FolderSource> linkedFolders(const QUuid& document) const = 0;
    // The hub's current place is this document's tab.
    virtual bool isShowing(const QUuid& document) const = 0;
    virtual void open(const LibraryEntry& entry, bool activate) = 0;
    virtual void showSettings(const QString& tab) = 0;
    virtual QCoro::Task<std::optional<LibraryEntry>> entry(QUuid document) = 0;
    virtual void announce(const QString& text) = 0;
    // Stores the why note of a highlight; false when storing failed (the notice tells why).
    virtual QCoro::Task<bool> setWhy(QUuid highlight, std::optional<QString> why) = 0;
    virtual void confirmSecrets(const QUuid& document) = 0;
    virtual void dismissSecrets(const QUuid& document) = 0;
    // The first open reading tab of the document goes to the block.
    virtual void goToBlock(const QUuid& document, int block) = 0;
    // Asks the memory gate afresh whether the margin may send to Claude now.
    virtual QCoro::Task<MemoryRoute> memoryRoute() = 0;
    // Files a margin answer, with what it cites, as a written page beside the session's
    // document. `typed` is the question as the reader typed it, `sentence` the words it was
    // asked on; `then` gets the page's id on the main thread once the page is stored, or
    // nothing when it could not be.
    virtual void saveAnswerPage(const MarginThread::Message& answer, const QString& typed,
                                const QString& sentence, const ReaderSession& session,
                                std::function<void(std::optional<QUuid>)> then) = 0;
};

} // namespace lumera
