/*
 * Finds, fills and reports on the document's chat thread, and decides whether the margin shows a
 * head line. The chat has no state of its own here: its methods look the thread up in the ledger
 * by kind and derive what is read, working, held or waiting from its messages and activity.
 * sendChat is the way in for a question, and the two toggles move the margin's focus between chat,
 * presence and nothing.
 */
#include "margin/MarginModel.h"

#include "canvas/PageSelection.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

// The margin's head line about the whole document, and the chat: one thread of kind chat
// per document, resting on no words.

namespace lumera {

namespace {

bool isSecretHold(const MarginThreads::Activity& activity) {
    const auto* hold = std::get_if<MarginHold>(&activity);
    return hold && std::holds_alternative<MarginHold::Secret>(hold->which);
}

} // namespace

MarginLine MarginModel::HeadLine::line() const { return MarginHold::secret(secret).line(); }

std::optional<MarginModel::HeadLine> MarginModel::headLine() const {
    if (!session_ || session_->screen() != ReaderSession::Screen::page)
        return std::nullopt;
    // A thread held for credentials shows that hold itself; the head does not repeat it.
    if (ledger_)
        for (const auto& [id, activity] : ledger_->activity())
            if (isSecretHold(activity))
                return std::nullopt;
    if (!session_->settings().readWithClaude())
        return std::nullopt;
    ReaderHost* host = this->host();
    if (!host)
        return std::nullopt;
    if (auto kinds = host->secretHold(session_->item().document.id))
        return HeadLine{std::move(*kinds)};
    return std::nullopt;
}

// Any answer other than sendAnyway dismisses the hold. The document is taken from the session at
// the time of the answer, not from the head line passed in.
void MarginModel::answer(MarginLine::Answer answer, const HeadLine&) {
    ReaderHost* host = this->host();
    if (!session_ || !host)
        return;
    const QUuid document = session_->item().document.id;
    if (answer == MarginLine::Answer::sendAnyway)
        host->confirmSecrets(document);
    else
        host->dismissSecrets(document);
}

// Null until the first question is sent. The pointer leads to the ledger's thread, so copy what
// you need from it before changing the ledger.
const MarginThread* MarginModel::chatThread() {
    for (const auto& thread : ledger().threads())
        if (thread.kind == MarginThread::Kind::chat)
            return &thread;
    return nullptr;
}

// Only Claude's newest message counts: if it has no read text, older replies are not searched.
QString MarginModel::chatRead() {
    if (const MarginThread* chat = chatThread())
        for (auto message = chat->messages.rbegin(); message != chat->messages.rend(); ++message)
            if (message->who == MarginThread::Message::Who::claude)
                return message->read.value_or(nothingSentYet);
    return nothingSentYet;
}

void MarginModel::sendChat(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !session_)
        return;
    setUsed(true);
    const MarginThread* chat = chatThread();
    if (!chat) {
        // The first question is put into the thread before the ledger gets it, so the ledger never
        // holds this chat empty.
        MarginThread made;
        made.id = QUuid::createUuid();
        made.documentID = session_->item().document.id;
        made.kind = MarginThread::Kind::chat;
        made.messages = {MarginThread::Message::you(trimmed)};
        made.createdAt = session_->clock().now();
        ledger().add(made);
        sendAsTask(made.id, false);
        return;
    }
    // A message typed while a request runs waits in the thread; the reply sends it on.
    const QUuid id = chat->id;
    // Asked before the message is added, so the answer describes the request that was running
    // before this question.
    const bool working = chatWorking();
    ledger().type(trimmed, id);
    if (!working)
        sendAsTask(id, false);
}

bool MarginModel::chatWorking() {
    const MarginThread* chat = chatThread();
    const auto* activity = chat ? ledger().activityOf(chat->id) : nullptr;
    return activity && std::holds_alternative<MarginThreads::Working>(*activity);
}

std::optional<MarginLine> MarginModel::chatHeld() {
    const MarginThread* chat = chatThread();
    const auto* activity = chat ? ledger().activityOf(chat->id) : nullptr;
    if (const auto* hold = activity ? std::get_if<MarginHold>(activity) : nullptr)
        return hold->line();
    return std::nullopt;
}

std::optional<QUuid> MarginModel::chatWaitingID() {
    const MarginThread* chat = chatThread();
    if (!chat || chat->waiting() <= 0)
        return std::nullopt;
    // Waiting messages are the last ones in the thread, so this is the oldest of them: with 5
    // messages and 2 waiting, index 3. A count of zero would index past the end, hence the check
    // above.
    return chat->messages[chat->messages.size() - std::size_t(chat->waiting())].id;
}

std::optional<QUuid> MarginModel::lastQuestionID() {
    if (const MarginThread* chat = chatThread())
        for (auto message = chat->messages.rbegin(); message != chat->messages.rend(); ++message)
            if (message->who == MarginThread::Message::Who::you)
                return message->id;
    return std::nullopt;
}

// Presence opened from the chat counts as chat, so toggling closes both; presence opened elsewhere
// gives way to the chat.
void MarginModel::toggleChat() {
    page().clearSelection();
    if (focus_.is<MarginFocus::Chat>())
        setFocus({});
    else if (const auto* presence = focus_.as<MarginFocus::Presence>())
        setFocus(presence->inChat ? MarginFocus{} : MarginFocus{MarginFocus::Chat{}});
    else
        setFocus({MarginFocus::Chat{}});
}

// The flag in Presence remembers where it was opened, so that closing it returns to the chat or to
// no focus.
void MarginModel::togglePresence() {
    if (focus_.is<MarginFocus::Chat>())
        setFocus({MarginFocus::Presence{true}});
    else if (const auto* presence = focus_.as<MarginFocus::Presence>())
        setFocus(presence->inChat ? MarginFocus{MarginFocus::Chat{}} : MarginFocus{});
    else
        setFocus({MarginFocus::Presence{false}});
}

} // namespace lumera
