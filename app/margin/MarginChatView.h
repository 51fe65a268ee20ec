#pragma once

#include "Library/Highlights/MarginHold.h"
#include "Library/Highlights/MarginThread.h"
#include "margin/MarginFocus.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace lumera {

class MarginLineView;
class MarginField;
class MarginModel;
class ReaderSession;
class StyledLabel;

// The conversation with Claude about the whole document, in the margin's place: what Claude
// last read for it, the margin's head line, the chat thread's messages (starter questions
// while it is empty), a working row or the hold line, and a field for the next question. The
// conversation lives in the ledger; the chat keeps only its draft and the field's focus.
class MarginChatView : public QWidget {
    Q_OBJECT
public:
    static constexpr int readBelow = 16, headBelow = 12, fieldHeight = 34, fieldAbove = 8,
                         fieldBelow = 4, workingGap = 12;

    explicit MarginChatView(MarginModel& margin, QWidget* parent = nullptr);

    MarginField* field() const { return input; }
    StyledLabel* readLabel() const { return read; }
    QScrollArea* conversation() const { return scroll; }
    // The starter questions shown, empty once the chat has messages.
    QStringList starters() const;
    bool pressStarter(const QString& text);
    MarginLineView* holdLine() const { return hold; }
    QWidget* messageRow(const QUuid& id) const;
    bool working() const;
    void stop();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Seen {
        int questions = 0;
        int replies = 0;
    };
    struct Shown {
        std::optional<QUuid> thread;
        std::vector<MarginThread::Message> messages;
        bool working = false;
        std::optional<MarginLine> held;
        double interfaceSize = 0;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    void refresh();
    void rebuildConversation();
    void refreshHead();
    void followFocus(const MarginFocus& now);
    void scrollFor(const Seen& before, const Seen& now);
    void scrollToTop(const QUuid& message);
    void send();
    Seen seen() const;

    QPointer<MarginModel> margin;
    StyledLabel* read;
    QWidget* headBox;
    MarginLineView* head = nullptr;
    QScrollArea* scroll;
    QWidget* rows = nullptr;
    MarginLineView* hold = nullptr;
    QWidget* endMarker = nullptr;
    MarginField* input;
    Seen counted;
    std::optional<Shown> shown;
    MarginFocus lastFocus;
    bool shownOnce = false;
};

// Under the label "From the text", the sentence of the document that supports the takeaway
// selected on the takeaways screen; empty when none is selected or its sentence is unknown.
class TakeawaySentence : public QWidget {
    Q_OBJECT
public:
    explicit TakeawaySentence(ReaderSession& session, QWidget* parent = nullptr);
    // The quoted sentence, none when the block is empty.
    std::optional<QString> quoted() const;
    static std::optional<QString> evidence(const ReaderSession& session);

private:
    void refresh();

    QPointer<ReaderSession> session;
    StyledLabel* sentence;
    std::optional<QString> shown;
};

} // namespace lumera
