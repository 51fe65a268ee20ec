#pragma once

#include "Library/Highlights/MarginThread.h"
#include "margin/NoteLook.h"

#include <QWidget>

namespace lumera {

class MarginModel;

// One message of a margin thread: the reader's question as a short block of text, or
// Claude's answer from its parts (cited sentences, what the source does not say, a proposed
// edit, the not-found sentence, figures, the count of sentences left out). The fold decides
// how much shows. Everything is plain text. It keeps no state: the card makes it anew when
// the message, the fold or its freshness changes.
class MarginMessage : public QWidget {
    Q_OBJECT
public:
    using Message = MarginThread::Message;

    static constexpr int youPadding = 8, partGap = 8, figureGap = 12, moreGap = 4;

    MarginMessage(MarginModel& margin, const MarginThread& thread, const Message& message,
                     NoteFold fold, QWidget* parent = nullptr);
    const QUuid& id() const { return messageID; }
    // What a screen reader hears of the message.
    static QString spoken(const Message& message, MarginThread::Kind kind);

private:
    void addReader(const Message& message, const NoteLook::MessageParts& parts);
    void addClaude(MarginModel& margin, const MarginThread& thread, const Message& message,
                   NoteFold fold, const NoteLook::MessageParts& parts);

    QUuid messageID;
};

} // namespace lumera
