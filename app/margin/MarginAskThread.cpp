/*
 * Copies a margin thread into the plain form the asking operations take, message by message and in
 * the same order. Sentences are reduced to their text and figures to their captions.
 */
#include "margin/MarginAskThread.h"

namespace lumera {

namespace {

MarginAsk::ThreadKind askKind(MarginThread::Kind kind) {
    switch (kind) {
    case MarginThread::Kind::explain: return MarginAsk::ThreadKind::explain;
    case MarginThread::Kind::ask: return MarginAsk::ThreadKind::ask;
    case MarginThread::Kind::draw: return MarginAsk::ThreadKind::draw;
    case MarginThread::Kind::read: return MarginAsk::ThreadKind::read;
    case MarginThread::Kind::chat: return MarginAsk::ThreadKind::chat;
    case MarginThread::Kind::change: return MarginAsk::ThreadKind::change;
    }
    // Reached only by a value outside the listed kinds, which is then treated as a question.
    return MarginAsk::ThreadKind::ask;
}

MarginAsk::Message askMessage(const MarginThread::Message& message) {
    MarginAsk::Message asked;
    asked.fromClaude = message.who == MarginThread::Message::Who::claude;
    asked.text = message.text;
    for (const auto& sentence : message.sentences)
        asked.sentences.push_back(sentence.text);
    asked.unsaid = message.unsaid;
    for (const auto& figure : message.figures)
        asked.captions.push_back(figure.caption);
    return asked;
}

} // namespace

MarginAsk::Thread askThread(const MarginThread& thread) {
    MarginAsk::Thread asked;
    asked.kind = askKind(thread.kind);
    // A thread without a range leaves the words unset.
    if (thread.range)
        asked.words = thread.range->quote;
    for (const auto& message : thread.messages)
        asked.messages.push_back(askMessage(message));
    // Turns a count from the end into an index from the start: with 5 messages and 2 waiting, it
    // is 3, the fourth message. With none waiting the field is left alone.
    if (const int waiting = thread.waiting(); waiting > 0)
        asked.waiting = thread.messages.size() - std::size_t(waiting);
    return asked;
}

} // namespace lumera
