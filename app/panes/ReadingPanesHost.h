#pragma once

#include "Library/Highlights/MarginThread.h"
#include "Library/Store/LibraryEntry.h"
#include "detail/DocumentProperties.h"
#include "Reading/ReadingDesk.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class QObject;

namespace lumera {

class ReaderSession;

// What the reading panes need of the window around them: the library's next document,
// the way back to the library, the document's project and the widths of the hub. The hub
// implements it; the panes hold it without owning it.
class ReadingPanesHost {
public:
    virtual ~ReadingPanesHost() = default;

    // The document the library offers after this one, none when there is none.
    virtual std::optional<LibrarySummary> nextDocument(const QUuid& after) const = 0;
    // Loads the document and opens it in front; a failure becomes the notice.
    virtual void openDocument(const QUuid& document) = 0;
    // Leaves the reading tab for the library.
    virtual void leaveReader() = 0;
    // The name of the project the document lives in.
    virtual std::optional<QString> homeProject(const QUuid& document) const = 0;
    // The hub's side panes fold away for reading.
    virtual bool foldsPanes() const = 0;
    // The companion column is on screen.
    virtual bool showsCompanionColumn() const = 0;
    // The session's margin threads that carry a note, in the margin's order; and going to
    // one: the page moves to its words and the margin opens it.
    virtual std::vector<MarginThread> noteThreads(const ReaderSession& session) const = 0;
    virtual void goToNote(const ReaderSession& session, const MarginThread& thread) = 0;
    // Runs `changed` while `context` lives whenever the session's notes, or whether the
    // companion column shows, may have changed.
    virtual void onNotesChange(const ReaderSession& session, QObject* context,
                               std::function<void()> changed) = 0;
    // The text measure and notes width of the reading desk now.
    virtual ReadingDesk readingDesk() const = 0;
    virtual ReadWithClaudeState readWithClaudeState() const = 0;
    // Runs `changed` while `context` lives whenever the state may have changed (the program
    // check answered, a program was chosen).
    virtual void onReadWithClaudeChange(QObject* context, std::function<void()> changed) = 0;
};

} // namespace lumera
