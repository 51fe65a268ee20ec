#pragma once

#include "Library/Store/LibraryEntry.h"
#include "Model/Document.h"
#include "reader/ReaderClock.h"

#include <QObject>
#include <functional>
#include <memory>

namespace lumera {

class ReaderHost;

// What Claude's edits read and change of the open document. The session answers it.
class SessionEditsHost {
public:
    virtual ~SessionEditsHost() = default;
    virtual const LibraryEntry& item() const = 0;
    // The owner that stores the document; none while no one holds the session.
    virtual ReaderHost* owner() const = 0;
    // Shows the edited document: the plan, the place and the highlights follow it.
    virtual void install(Document edited) = 0;
};

// Claude's edits of the open document, accepted or undone in the margin. An edit is applied
// to a copy, stored, and only then shown. Main thread only.
class SessionEdits : public QObject {
    Q_OBJECT
public:
    // Applies an edit to a copy of the document; throws when it no longer applies.
    using Apply = std::function<void(Document& document, Date at)>;
    // Reverts an edit in a copy of the document; false when it could not.
    using Undo = std::function<bool(Document& document, Date at)>;
    // Told whether the edit was stored and is now shown.
    using Done = std::function<void(bool stored)>;

    SessionEdits(SessionEditsHost& host, std::shared_ptr<ReaderClock> clock, QObject* parent = nullptr);

    void accept(const Apply& apply, Done done = {});
    bool undo(const Undo& undo, Done done = {});

private:
    void commit(Document edited, Done done);

    SessionEditsHost& host_;
    std::shared_ptr<ReaderClock> clock_;
};

} // namespace lumera
