/*
 * Works out what a note card shows from its thread, the margin's focus and any running activity,
 * without drawing or changing anything. The focus gives a fold: open for the focused thread, dim
 * while another one is focused, folded when none is. parts then settles the card as a whole and
 * messageParts each message, both from that fold. Fields they do not set keep their defaults.
 */
#include "margin/NoteLook.h"

namespace lumera::NoteLook {

namespace {

using Who = MarginThread::Message::Who;

// A thread counts as focused both as a plain note and when shown larger.
std::optional<QUuid> focusedThread(const MarginFocus& focus) {
    if (const auto* note = focus.as<MarginFocus::Note>()) return note->id;
    if (const auto* larger = focus.as<MarginFocus::Larger>()) return larger->id;
    return std::nullopt;
}

// A folded card shows its first figure at this height.
constexpr double foldedFigureHeight = 140;

} // namespace

bool isFocused(const MarginFocus& focus, const QUuid& thread) {
    // With no focused thread the optional is empty and equals no id, so the answer is false.
    return focusedThread(focus) == thread;
}

// Needs another thread to hold the focus; with none focused, no card is dimmed.
bool isDimmed(const MarginFocus& focus, const QUuid& thread) {
    const auto focused = focusedThread(focus);
    return focused && *focused != thread;
}

NoteFold fold(const MarginFocus& focus, const QUuid& thread) {
    if (isFocused(focus, thread)) return NoteFold::open;
    return isDimmed(focus, thread) ? NoteFold::dim : NoteFold::folded;
}

QString guideWord(MarginThread::Guide guide) {
    switch (guide) {
    case MarginThread::Guide::key: return QStringLiteral("Key");
    case MarginThread::Guide::check: return QStringLiteral("Check");
    case MarginThread::Guide::notSaid: return QStringLiteral("Not said");
    }
    // Reached just for a value outside the enum. Leaving out a default lets the compiler warn when
    // a new guide is added.
    return {};
}

// An unfocused card stops after Claude's first answer: you, Claude, you, Claude shows the first
// two. If there is no answer yet, every message is shown.
std::vector<MarginThread::Message> shownMessages(const MarginThread& thread, bool focused) {
    if (focused) return thread.messages;
    std::vector<MarginThread::Message> shown;
    for (const auto& message : thread.messages) {
        shown.push_back(message);
        if (message.who == Who::claude) break;
    }
    return shown;
}

// Searches from the end for your latest message, passing over answers that came after it.
std::optional<QUuid> lastLine(const MarginThread& thread) {
    for (auto message = thread.messages.rbegin(); message != thread.messages.rend(); ++message)
        if (message->who == Who::you) return message->id;
    return std::nullopt;
}

int replies(const MarginThread& thread) {
    return int(std::count_if(thread.messages.begin(), thread.messages.end(),
                             [](const auto& message) { return message.who == Who::claude; }));
}

QString repliesText(int count) {
    // Just 1 takes the singular, so 0 reads "0 replies".
    return QString::number(count) + (count == 1 ? QStringLiteral(" reply") : QStringLiteral(" replies"));
}

Parts parts(const MarginThread& thread, NoteFold fold, const MarginThreads::Activity* activity,
            bool highlighted) {
    Parts made;
    if (thread.guide) made.guide = guideWord(*thread.guide);
    made.changedSource = fold != NoteFold::dim;
    // The activity is one or the other, so at most one of these is set; a null activity leaves
    // both null.
    const auto* working = activity ? std::get_if<MarginThreads::Working>(activity) : nullptr;
    const auto* hold = activity ? std::get_if<MarginHold>(activity) : nullptr;
    if (working) made.working = working->label;
    if (hold) {
        // An open card has room for the hold's own line; the others just say that there is no
        // answer.
        if (fold == NoteFold::open)
            made.holdLine = hold->line();
        else
            made.notAnswered = true;
    }
    if (fold != NoteFold::open && thread.foldedReplies() >= 1)
        made.replies = repliesText(thread.foldedReplies());
    // A reply can be written just in an open card with nothing running or held, and not on a
    // thread that has an edit.
    made.replyBox = fold == NoteFold::open && !working && !hold && !thread.edit();
    made.highlightTitle = highlighted ? QStringLiteral("Highlighted") : QStringLiteral("Highlight");
    if (thread.hasWordsForAPage())
        made.pageAction = thread.pageID ? QStringLiteral("Open page") : QStringLiteral("Make page");
    made.openFigures = std::any_of(thread.messages.begin(), thread.messages.end(),
                                   [](const auto& message) { return !message.figures.empty(); });
    return made;
}

QString notFoundText(MarginThread::Kind kind) {
    switch (kind) {
    case MarginThread::Kind::change: return QStringLiteral("Nothing to change.");
    case MarginThread::Kind::draw: return QStringLiteral("Nothing in these words to draw.");
    default: return QStringLiteral("This text does not say.");
    }
}

MessageParts messageParts(const MarginThread::Message& message, MarginThread::Kind kind,
                          NoteFold fold) {
    MessageParts made;
    const bool open = fold == NoteFold::open;
    // Folded cards cap a message at 4 lines and dimmed ones at 2. Open cards leave the cap unset.
    if (!open) made.lineCap = fold == NoteFold::folded ? 4 : 2;
    if (message.who == Who::you) {
        // Your own words get 2 lines even in a folded card, and the return skips what follows,
        // which applies to answers.
        if (!open) made.lineCap = 2;
        return made;
    }
    made.cited = !message.sentences.empty();
    made.unsaid = message.unsaid && open;
    made.edit = message.edit.has_value();
    if (message.notFound) made.notFound = notFoundText(kind);
    const int figures = int(message.figures.size());
    // Closed cards show one figure at most. With 3 figures, a folded card shows the first at
    // height 140 and then "2 more figures"; a dimmed card shows its title and no count.
    made.figures = open ? figures : std::min(figures, 1);
    if (fold == NoteFold::folded && figures > 0) made.figureShows = foldedFigureHeight;
    made.figureTitleOnly = fold == NoteFold::dim;
    if (fold == NoteFold::folded && figures >= 2)
        made.moreFigures = QString::number(figures - 1) + QStringLiteral(" more ") +
                           (figures == 2 ? QStringLiteral("figure") : QStringLiteral("figures"));
    // Left-out sentences are reported just in the open card, and 0 gives no line.
    if (message.dropped > 0 && open)
        made.dropped = message.dropped == 1
                           ? QStringLiteral("1 sentence left out: quote not in the text")
                           : QString::number(message.dropped) +
                                 QStringLiteral(" sentences left out: quote not in the text");
    return made;
}

} // namespace lumera::NoteLook
