#pragma once

#include "detail/DocumentHead.h"
#include "detail/DocumentProperties.h"
#include "panes/ReadingPanesHost.h"

class QScrollArea;

namespace lumera {

class DocumentNotes;
struct Animation;

// The head of an overview for the session: the window's lists when the host gives them.
// Its notes count goes to the notes below only while they are listed there.
DocumentHead* overviewHead(ReaderSession& session, ReadingPanesHost* host,
                           std::function<void()> toNotes, QWidget* parent);
// The document's notes under an overview; none when it has none, or while the companion
// column lists them beside the page.
DocumentNotes* overviewNotes(const ReaderSession& session, ReadingPanesHost* host, QWidget* parent);
// Scrolls until `target` stands at the top of the scroll area, over `animation`, even when
// motion is reduced; does nothing without a target.
void scrollToTop(QScrollArea* scroll, QWidget* target, const Animation& animation);
// The session's gist, framed as Claude's on a written page, or the line that says why none
// can come; an empty one when there is nothing to say.
DocumentGist* overviewGist(const ReaderSession& session, ReadWithClaudeState state, QWidget* parent);

// The state the panes word the gist's waiting line with: the host's, or without one only
// whether Read with AI is on.
ReadWithClaudeState readWithClaudeState(const ReadingPanesHost* host);

// Runs `ask` whenever the overview's head may show something new beside the session's own
// fields: a highlight, the gist's waiting summary, the notes, or the program check behind the
// gist's waiting line (`claudeDrawn` is the state last drawn).
void followHeadChanges(QObject* overview, ReaderSession& session, ReadingPanesHost* host,
                       const std::function<void()>& ask,
                       const std::function<ReadWithClaudeState()>& claudeDrawn);

// A time told relative to now in words: "just now", "5 minutes ago", "yesterday".
QString relativeTime(const Date& date, const Date& now);

} // namespace lumera
