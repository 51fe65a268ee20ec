#pragma once

#include "Library/Highlights/MarginHold.h"
#include "Library/Highlights/MarginThread.h"
#include "margin/MarginFocus.h"
#include "margin/MarginThreads.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// How much of a thread its note card shows: open while the margin's focus is on it, dimmed
// while the focus is on another thread, folded otherwise.
enum class NoteFold { open, folded, dim };

// What a note card and its messages show, decided without a widget so that each rule can be
// tried on its own.
namespace NoteLook {

// The focus is on the thread's note or its figure stage.
bool isFocused(const MarginFocus& focus, const QUuid& thread);
// The focus is on another thread's note or figure stage.
bool isDimmed(const MarginFocus& focus, const QUuid& thread);
NoteFold fold(const MarginFocus& focus, const QUuid& thread);

// "Key", "Check" or "Not said", as written (the card shows it in capitals).
QString guideWord(MarginThread::Guide guide);
// All messages of an open card; otherwise up to and with Claude's first reply.
std::vector<MarginThread::Message> shownMessages(const MarginThread& thread, bool focused);
// The reader's last message, the row an open card brings to the top.
std::optional<QUuid> lastLine(const MarginThread& thread);
int replies(const MarginThread& thread);
// "1 reply", "2 replies".
QString repliesText(int count);

// The parts of a card below its messages.
struct Parts {
    std::optional<QString> guide;
    bool changedSource = false;
    std::optional<QString> working; // the label of the work under way
    std::optional<MarginLine> holdLine; // an open card's line of a held thread
    bool notAnswered = false;           // a folded or dimmed card's word for the same
    std::optional<QString> replies;     // the folded replies count
    bool replyBox = false;              // with the actions row
    QString highlightTitle;             // "Highlight" or "Highlighted"
    std::optional<QString> pageAction;  // "Make page", or "Open page" once the thread has one
    bool openFigures = false;           // "Open"
    friend bool operator==(const Parts&, const Parts&) = default;
};
Parts parts(const MarginThread& thread, NoteFold fold, const MarginThreads::Activity* activity,
            bool highlighted);

// What one message shows in a card of a fold.
struct MessageParts {
    bool cited = false;
    std::optional<int> lineCap; // of the reader's text and of the cited sentences
    bool unsaid = false;
    bool edit = false;
    std::optional<QString> notFound;
    int figures = 0; // how many rows of figures
    std::optional<double> figureShows;
    bool figureTitleOnly = false;
    std::optional<QString> moreFigures; // "2 more figures"
    std::optional<QString> dropped;     // "1 sentence left out: …"
    friend bool operator==(const MessageParts&, const MessageParts&) = default;
};
MessageParts messageParts(const MarginThread::Message& message, MarginThread::Kind kind,
                          NoteFold fold);
// The not-found sentence of a thread's kind.
QString notFoundText(MarginThread::Kind kind);

} // namespace NoteLook

} // namespace lumera
