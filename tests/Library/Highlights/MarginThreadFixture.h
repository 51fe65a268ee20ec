/*
 * Builds margin threads, messages, sentences and citations for tests in one call each, filling in
 * new ids so that a test names just the parts it cares about.
 */
#pragma once

#include "Library/Highlights/MarginThread.h"

namespace lumera::fixture {

inline MarginThread::Message you(const QString& text) {
    return MarginThread::Message::you(text);
}

// Filled in by hand with its own id, so two messages with the same text are still different
// messages.
inline MarginThread::Message claude(const QString& text) {
    MarginThread::Message message;
    message.id = QUuid::createUuid();
    message.who = MarginThread::Message::Who::claude;
    message.text = text;
    return message;
}

inline MarginThread::Sentence said(const QString& text,
                                   std::vector<MarginThread::Citation> citations = {}) {
    return {text, std::move(citations)};
}

// The title is the same for every citation, so tests should tell citations apart by document,
// block or quote.
inline MarginThread::Citation citing(const QUuid& document, int block, const QString& quote) {
    MarginThread::Citation citation;
    citation.document = document;
    citation.title = "Cited";
    citation.block = block;
    citation.quote = quote;
    return citation;
}

// The default document is a new id on each call: threads share a document only when a test passes
// the same one. The default date is fixed, so threads tie on it unless dates are given.
inline MarginThread thread(MarginThread::Kind kind, std::vector<MarginThread::Message> messages,
                           QUuid document = QUuid::createUuid(), Date createdAt = Date{1000}) {
    MarginThread made;
    made.id = QUuid::createUuid();
    made.documentID = document;
    made.kind = kind;
    made.messages = std::move(messages);
    made.createdAt = createdAt;
    return made;
}

// The texts of the messages, for comparing orders at a glance.
inline std::vector<QString> texts(const MarginThread& thread) {
    std::vector<QString> found;
    for (const MarginThread::Message& message : thread.messages)
        found.push_back(message.text);
    return found;
}

} // namespace lumera::fixture
