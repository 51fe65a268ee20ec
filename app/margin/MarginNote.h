#pragma once

#include "margin/NoteLook.h"

#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QUuid>
#include <QWidget>
#include <optional>

class QVBoxLayout;
class QVariantAnimation;

namespace lumera {

class ClaudeMark;
class ChangedSourceLink;
class MarginAction;
class MarginLineView;
class NoteReplyField;
class Label12;
class MarginModel;
class NoteScroll;
class StyledLabel;

// The card of one margin thread beside its words: its guide label, its messages, what Claude
// is doing for it and why it is held; open, the whole exchange with a reply box and the
// note's actions. It follows the margin model and its ledger, and every click, hover and
// reply goes back to the model. Its own state is the reply draft and the box's focus.
//
// Keys: the card takes the focus with Tab; Return or Space opens it (and then moves into
// the reply box), the arrows scroll a long open note, Escape goes to the margin. A screen
// reader hears the note's words as its name and its state as its description.
class MarginNote : public QWidget {
    Q_OBJECT
public:
    static constexpr int gutter = 20, markSize = 6, markTop = 8, ruleTop = 18, ruleBottom = 2;
    static constexpr int askingHeight = 14, workingBelow = 8, notAnsweredBelow = 4;
    static constexpr int actionGap = 20, workingGap = 12;
    // The room an open card leaves around its messages (8 + 8 + 128).
    static constexpr double roomAround = 144;
    static constexpr double dimOpacity = 0.46;
    static constexpr double ruleOpacity = 0.35;

    MarginNote(MarginModel& margin, const QUuid& thread, QWidget* parent = nullptr);

    // Where the mark stands, with the room above it, in the card's coordinates: the column
    // that places the card tells the margin model where it and its mark are in the window.
    QRectF markFrame() const;

    const QUuid& threadID() const { return id; }
    // The room the column offers; its height bounds an open card's messages.
    void setRoom(QSize room);
    NoteFold fold() const { return shownFold; }
    const NoteLook::Parts& parts() const { return shownParts; }
    // The card's opacity as its state asks (0 off view or under the ask box, dimmed, 1).
    double targetOpacity() const { return opacityTarget; }

    QString draft() const;
    NoteReplyField* writeBack() const { return replyBox; }
    NoteScroll* scroll() const { return messagesScroll; }
    MarginLineView* holdLine() const { return hold; }
    ChangedSourceLink* changedSource() const { return changed; }
    // The message rows shown, in order.
    std::vector<QWidget*> messageRows() const;
    // The action buttons of an open card, in order.
    std::vector<MarginAction*> actions() const;
    MarginAction* stopButton() const { return stop; }
    StyledLabel* repliesLabel() const { return repliesCount; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct MessagesKey {
        std::vector<MarginThread::Message> messages;
        NoteFold fold = NoteFold::folded;
        bool staged = false;
        double interfaceSize = 0;
        QSet<QUuid> fresh;
    };

    void refresh();
    void rebuildMessages(const MarginThread& thread);
    void refreshHold(const MarginThread& thread, const MarginThreads::Activity* activity);
    void refreshActions();
    void refreshOpacity(bool offView, bool underAskBox);
    void refreshSpoken(const MarginThread& thread);
    void sendReply();
    std::optional<double> scrollLimit() const;

    QPointer<MarginModel> margin;
    QUuid id;
    std::optional<QSize> room;
    NoteFold shownFold = NoteFold::folded;
    NoteLook::Parts shownParts;
    std::optional<MessagesKey> shownKey;
    bool asking = false;
    bool pressed = false;
    bool keyboardFocus = false;
    double opacityTarget = 1;
    double opacityNow = 1;

    QWidget* body;
    QVBoxLayout* column;
    Label12* guide;
    QWidget* messagesBox;
    QVBoxLayout* messagesColumn;
    NoteScroll* messagesScroll = nullptr;
    QWidget* messagesPlain = nullptr;
    ChangedSourceLink* changed;
    QWidget* workingRow;
    StyledLabel* workingLabel;
    MarginAction* stop;
    QWidget* holdBox;
    MarginLineView* hold = nullptr;
    std::optional<MarginLine> holdShown;
    StyledLabel* notAnswered;
    StyledLabel* repliesCount;
    NoteReplyField* replyBox;
    QWidget* actionsRow;
    struct ActionsKey {
        QString highlight;
        std::optional<QString> page;
        bool figures = false;
        friend bool operator==(const ActionsKey&, const ActionsKey&) = default;
    };
    std::optional<ActionsKey> actionsShown;
    ClaudeMark* mark;
    QPointer<QVariantAnimation> fading;
};

} // namespace lumera
