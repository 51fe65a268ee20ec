/*
 * Shows the document's chat and the sentence behind a selected takeaway, both as widgets that
 * redraw from a model's signals. In the chat, a ledger or type change runs refresh, which updates
 * the read label and head line, rebuilds the rows if their snapshot differs, and then scrolls
 * according to how many questions and replies were added. A sent question goes to the model and
 * comes back as a row through the ledger's change. The takeaway block instead follows the reader
 * session and hides itself when there is nothing to quote.
 */
#include "margin/MarginChatView.h"

#include "Quiz/Writers/MarginAsk.h"
#include "margin/ChangedSourceLink.h"
#include "margin/MarginAction.h"
#include "margin/MarginField.h"
#include "margin/MarginLineView.h"
#include "margin/MarginMessage.h"
#include "margin/MarginModel.h"
#include "margin/MarginStyles.h"
#include "margin/MarginThreads.h"
#include "margin/NoteScroll.h"
#include "style/Labels.h"
#include "style/Motion.h"
#include "style/Typography.h"
#include "style/WidgetEffect.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lumera {

namespace {

using Who = MarginThread::Message::Who;

TextStyle starterStyle() { return MarginStyles::serif(16, 28); }

// A starter question: its words in the serif, the whole line takes the click.
class Starter : public Pressable {
public:
    Starter(const QString& text, std::function<void()> action) : words(text) {
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(int(starterStyle().line));
        connect(this, &Pressable::clicked, this, std::move(action));
    }
    QString text() const { return words; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        starterStyle().draw(painter, QRectF(rect()), words, Palette::color(MarginStyles::accent));
    }

private:
    QString words;
};

// Presence settings opened from the chat still count as being in it, so going there and back is
// not a fresh entry.
bool isInChat(const MarginFocus& focus) {
    const auto* presence = focus.as<MarginFocus::Presence>();
    return focus.is<MarginFocus::Chat>() || (presence && presence->inChat);
}

} // namespace

// lastFocus starts at the current focus, so a view made while the chat is already open sees no
// entry in followFocus; showEvent gives the field its typing state in that case.
MarginChatView::MarginChatView(MarginModel& margin, QWidget* parent)
    : QWidget(parent), margin(&margin), lastFocus(margin.focus()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    read = new StyledLabel(&TextStyle::caps, MarginStyles::muted);
    read->setContentsMargins(0, 0, 0, 0);
    column->addWidget(read);
    column->addSpacing(readBelow);

    headBox = new QWidget;
    auto* headColumn = new QVBoxLayout(headBox);
    headColumn->setContentsMargins(0, 0, 0, headBelow);
    column->addWidget(headBox);

    scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    input = new MarginField(QStringLiteral("Ask about this document"), &MarginStyles::serif15,
                            fieldHeight);
    input->setContentsMargins(0, 0, 0, 0);
    column->addSpacing(fieldAbove);
    column->addWidget(input);
    column->addSpacing(fieldBelow);
    connect(input, &MarginField::send, this, &MarginChatView::send);
    connect(input, &MarginField::cancel, this, [this] {
        if (this->margin) this->margin->escape();
    });

    connect(&margin, &MarginModel::changed, this, [this](MarginModel::Field field) {
        if (field == MarginModel::Field::focus && this->margin) followFocus(this->margin->focus());
    });
    connect(&margin.ledger(), &MarginThreads::changed, this, &MarginChatView::refresh);
    // The type size is part of the snapshot in Shown, so a changed size rebuilds the rows even
    // when the messages are the same.
    connect(&Typography::shared(), &Typography::changed, this, &MarginChatView::refresh);
    if (ReaderSession* session = margin.session())
        connect(session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
            if (field == ReaderSession::Field::item) refreshHead();
        });
    // The counts start at zero, so a thread that already has questions is treated as having new
    // ones and the view scrolls to the waiting question or the end.
    refresh();
    counted = seen();
}

MarginChatView::Seen MarginChatView::seen() const {
    Seen now;
    if (!margin) return now;
    if (const MarginThread* chat = margin->chatThread())
        for (const auto& message : chat->messages)
            ++(message.who == Who::you ? now.questions : now.replies);
    return now;
}

// The rows are rebuilt before scrollFor runs, since it scrolls to rows and to the end marker of
// the new list. The new counts are stored first, so each difference is acted on once.
void MarginChatView::refresh() {
    if (!margin) return;
    const QString readText = margin->chatRead();
    read->setText(readText);
    read->setAccessibleName(readText);
    refreshHead();
    rebuildConversation();
    const Seen now = seen();
    const Seen before = counted;
    counted = now;
    scrollFor(before, now);
}

void MarginChatView::refreshHead() {
    if (!margin) return;
    const auto line = margin->headLine();
    // An unchanged line keeps its widget, so frequent ledger changes do not replace it under the
    // reader's pointer.
    if (head && line && head->line() == line->line()) return;
    if (head) retire(head);
    head = nullptr;
    headBox->setVisible(line.has_value());
    if (!line) return;
    // The callback holds a guarded pointer and its own copy of the head line, because the local
    // one is gone by the time an answer comes.
    QPointer<MarginModel> model = margin;
    const MarginModel::HeadLine shownLine = *line;
    head = new MarginLineView(line->line(), [model, shownLine](MarginLine::Answer answer) {
        if (model) model->answer(answer, shownLine);
    });
    headBox->layout()->addWidget(head);
}

// Compares everything the rows depend on with what was last built and leaves the widgets alone if
// it is equal. Anything new that affects the rows must also go into Shown, or its changes will not
// appear. The caller has checked that margin is set.
void MarginChatView::rebuildConversation() {
    const MarginThread* chat = margin->chatThread();
    Shown now;
    if (chat) {
        now.thread = chat->id;
        now.messages = chat->messages;
        now.working = margin->chatWorking();
        now.held = margin->chatHeld();
    }
    now.interfaceSize = Typography::shared().interfaceSize();
    if (shown == now) return;
    shown = now;

    // Replacing the scrolled widget loses the position, so it is read here and put back at the
    // end; the scroll bar limits it to the range it has then.
    const int kept = scroll->verticalScrollBar()->value();
    // A starter's click can lead here through sendChat while that starter is still emitting its
    // signal, so the old rows must not be deleted on the spot.
    if (rows) retire(rows);
    rows = new QWidget;
    rows->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The old hold line belonged to the old rows, and holdLine must not hand it out any more.
    hold = nullptr;
    QPointer<MarginModel> model = margin;
    if (!chat || chat->messages.empty())
        for (const QString& starter : MarginAsk::starters())
            column->addWidget(new Starter(starter, [model, starter] {
                if (model) model->sendChat(starter);
            }));
    if (chat) {
        for (const auto& message : chat->messages) {
            auto* view = new MarginMessage(*margin, *chat, message, NoteFold::open);
            // messageRow finds the row again by this property.
            view->setProperty("messageId", message.id);
            column->addWidget(view);
        }
        column->addWidget(new ChangedSourceLink(*margin, chat->id));
        // The callbacks keep the id rather than the thread pointer, which may not outlast a change
        // to the ledger.
        const QUuid id = chat->id;
        if (now.working) {
            auto* working = new QWidget;
            auto* row = new QHBoxLayout(working);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(workingGap);
            auto* label = new StyledLabel(&MarginStyles::serif15, MarginStyles::accent);
            label->setText(QStringLiteral("Reading"));
            row->addWidget(label);
            row->addWidget(new MarginAction(QStringLiteral("Stop"), [model, id] {
                if (model) model->dismiss(id);
            }));
            row->addStretch(1);
            column->addWidget(working);
        }
        if (now.held) {
            // This answers the hold on the chat's own thread by id, whereas the head line's answer
            // concerns the document.
            hold = new MarginLineView(*now.held, [model, id](MarginLine::Answer answer) {
                if (model) model->answer(answer, id);
            });
            column->addWidget(hold);
        }
    }
    // Marks where the content ends, ahead of the stretch that fills the remaining height, so that
    // scrolling to the end stops at the last row.
    endMarker = new QWidget;
    endMarker->setFixedHeight(1);
    column->addWidget(endMarker);
    column->addStretch(1);
    scroll->setWidget(rows);
    // setWidget turns background filling on, so it is switched off a second time.
    rows->setAutoFillBackground(false);
    scroll->verticalScrollBar()->setValue(kept);
}

// A new question brings the oldest waiting question to the top, or the end into view if none
// waits. When a reply leaves nothing waiting, for example going from 2 questions and 1 reply to 2
// and 2, the last question moves to the top so that its answer reads from the start.
void MarginChatView::scrollFor(const Seen& before, const Seen& now) {
    if (now.questions != before.questions) {
        if (const auto waiting = margin->chatWaitingID())
            scrollToTop(*waiting);
        else if (endMarker)
            scroll->ensureWidgetVisible(endMarker, 0, 0);
        return;
    }
    // A reply under a waiting question does not move the list.
    if (now.replies != before.replies && !margin->chatWaitingID())
        if (const auto last = margin->lastQuestionID()) scrollToTop(*last);
}

void MarginChatView::scrollToTop(const QUuid& message) {
    // The rows are laid out once the event loop runs; the scroll waits for that.
    QMetaObject::invokeMethod(this, [this, message] {
        // The row is looked up only when the call runs, so a rebuild in between is harmless: the
        // new row is found, or nothing happens. Near the end of the list the scroll bar's maximum
        // keeps the row from reaching the top.
        if (QWidget* row = messageRow(message))
            scroll->verticalScrollBar()->setValue(row->mapTo(rows, QPoint()).y());
    }, Qt::QueuedConnection);
}

// The id must not be null: children without the property, such as starters, read as a null id and
// would match.
QWidget* MarginChatView::messageRow(const QUuid& id) const {
    if (!rows) return nullptr;
    for (QWidget* child : rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property("messageId").toUuid() == id) return child;
    return nullptr;
}

QStringList MarginChatView::starters() const {
    QStringList texts;
    if (rows)
        for (const QWidget* child : rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (const auto* starter = dynamic_cast<const Starter*>(child)) texts << starter->text();
    return texts;
}

bool MarginChatView::pressStarter(const QString& text) {
    if (!rows) return false;
    for (QWidget* child : rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* starter = dynamic_cast<Starter*>(child); starter && starter->text() == text) {
            // Takes the same path as a real click. The click can replace the rows, so the loop is
            // left at once and the starter is not touched again.
            emit starter->clicked();
            return true;
        }
    return false;
}

// Answers from the snapshot last built, so it agrees with the rows on screen.
bool MarginChatView::working() const { return shown && shown->working; }

void MarginChatView::stop() {
    if (margin && margin->chatThread()) margin->dismiss(margin->chatThread()->id);
}

void MarginChatView::send() {
    const QString text = input->text();
    // The field is emptied for blank text too, which sendChat then ignores.
    input->setText(QString());
    if (margin) margin->sendChat(text);
}

void MarginChatView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing starts typing; later entries are left to followFocus.
    if (shownOnce) return;
    shownOnce = true;
    input->setTyping(true);
}

void MarginChatView::followFocus(const MarginFocus& now) {
    const MarginFocus before = lastFocus;
    lastFocus = now;
    if (!isInChat(before) && isInChat(now)) input->setTyping(true);
    // Presence opened from the chat closes back to it: in-chat did not change.
    if (before.is<MarginFocus::Presence>() && now.is<MarginFocus::Chat>()) input->setTyping(true);
    refreshHead();
}

TakeawaySentence::TakeawaySentence(ReaderSession& session, QWidget* parent)
    : QWidget(parent), session(&session) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new ClaudeLabel(QStringLiteral("From the text"), false));
    sentence = new StyledLabel(&MarginStyles::serif16, MarginStyles::softInk);
    MarginStyles::wrap(sentence);
    column->addWidget(sentence);
    connect(&session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
        using F = ReaderSession::Field;
        if (field == F::selectedTakeaway || field == F::item || field == F::plan) refresh();
    });
    refresh();
}

// Goes from the selected index to the takeaway, from its evidence to a sentence of the plan, and
// from there to the text. A gap at any step gives none, including an index outside the current
// list.
std::optional<QString> TakeawaySentence::evidence(const ReaderSession& session) {
    const auto index = session.selectedTakeaway();
    const auto salience = session.currentSalience();
    if (!index || !salience || !salience->takeaways) return std::nullopt;
    const auto& takeaways = *salience->takeaways;
    if (*index < 0 || *index >= int(takeaways.size())) return std::nullopt;
    const ReadingPlan& plan = session.plan();
    const auto* found = plan.sentence(takeaways[size_t(*index)].evidence);
    if (!found) return std::nullopt;
    return plan.text(*found);
}

std::optional<QString> TakeawaySentence::quoted() const { return shown; }

void TakeawaySentence::refresh() {
    const auto before = shown;
    shown = session ? evidence(*session) : std::nullopt;
    setVisible(shown.has_value());
    sentence->setText(shown.value_or(QString()));
    // Another takeaway's sentence fades in where the old one stood.
    if (before && shown && before != shown) WidgetEffect::of(sentence).fadeIn(Motion::quick);
    setAccessibleName(shown ? QStringLiteral("From the text: ") + *shown : QString());
}

} // namespace lumera
