#pragma once

#include "panes/ReadingPanesHost.h"

#include "reader/ReaderSession.h"

#include <QDateTime>
#include <QWidget>

namespace lumera {

class StyledLabel;

// The head of an open document's overview: its title, the question a written page answers,
// and a line of facts (what it is, how long, how many sections).
class DocumentHead : public QWidget {
    Q_OBJECT
public:
    explicit DocumentHead(const ReaderSession& session, QWidget* parent = nullptr);
    static QString facts(const ReaderSession& session);
    // What the reader must know before trusting the text: a written page none of whose
    // claims checked out, or a source file that changed, went or cannot be reached.
    static std::optional<QString> alertLine(const ReaderSession& session);
    // The fields of the session the head shows; a view holding a head redraws on them.
    static bool shows(ReaderSession::Field field);
};

// The gist Claude wrote of the document, or the line that says why none can come.
class DocumentGist : public QWidget {
    Q_OBJECT
public:
    DocumentGist(const ReaderSession& session, ReadWithClaudeState state, QWidget* parent = nullptr);
    // The line in place of a missing gist: none while Claude can read along.
    static std::optional<QString> waitingLine(ReadWithClaudeState state);
    // Nothing to show: no gist and nothing to say about it.
    bool empty() const { return empty_; }

private:
    bool empty_ = true;
};

// The state the panes word the gist's waiting line with: the host's, or without one only
// whether Read with AI is on.
ReadWithClaudeState readWithClaudeState(const ReadingPanesHost* host);

// A time told relative to now in words: "just now", "5 minutes ago", "yesterday".
QString relativeTime(const Date& date, const Date& now);

} // namespace lumera
