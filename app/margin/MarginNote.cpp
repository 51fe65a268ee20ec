/*
 * Draws one margin thread as a card beside the page and keeps it in step with the margin model.
 * The model holds the truth: clicks, keys and replies call the model, its change signals lead back
 * to refresh(), and refresh() works out the fold and visible parts before handing them to the
 * helpers that update messages, hold line, actions, opacity and spoken text. Those helpers
 * remember what they last showed, so a refresh that changes nothing leaves the existing child
 * widgets and running fade alone. The fold and parts must therefore be set before a helper runs,
 * and the remembered keys must change together with the widgets they describe.
 */
#include "margin/MarginNote.h"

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
#include "style/Marks.h"
#include "style/Motion.h"
#include "style/Typography.h"
#include "style/WidgetEffect.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace lumera {

namespace {

using Who = MarginThread::Message::Who;

// Wraps a layout in a bare widget so that a whole row can be shown or hidden at once. The widget
// takes ownership of the layout but has no parent itself, so the caller must add it to a layout.
QWidget* row(QBoxLayout* layout, int spacing) {
    auto* made = new QWidget;
    layout->setParent(nullptr);
    made->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return made;
}

void clear(QLayout* layout) {
    // takeAt hands over ownership of the item, so it is deleted here. Deleting the item does not
    // delete its widget, which is why the widget goes to retire() first; stretches have no widget
    // and are just deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) retire(widget);
        delete item;
    }
}

} // namespace

MarginNote::MarginNote(MarginModel& margin, const QUuid& thread, QWidget* parent)
    : QWidget(parent), margin(&margin), id(thread) {
    setObjectName(QStringLiteral("MarginNote"));
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint the card when the pointer enters or leaves.
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(gutter, 0, 0, 0);
    outer->setSpacing(0);
    // Everything but the mark lives in body, so hiding body empties the card while the mark, a
    // direct child of the card, stays in the gutter.
    body = new QWidget;
    outer->addWidget(body);
    column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    guide = new Label12(QString(), MarginStyles::accent);
    guide->setFixedHeight(22);
    column->addWidget(guide);

    messagesBox = new QWidget;
    messagesColumn = new QVBoxLayout(messagesBox);
    messagesColumn->setContentsMargins(0, 0, 0, 0);
    messagesColumn->setSpacing(0);
    column->addWidget(messagesBox);

    changed = new ChangedSourceLink(margin, thread);
    column->addWidget(changed);

    auto* working = new QHBoxLayout;
    workingLabel = new StyledLabel(&MarginStyles::serif15, MarginStyles::accent);
    working->addWidget(workingLabel);
    stop = new MarginAction(QStringLiteral("Stop"), [this] {
        if (this->margin) this->margin->dismiss(id);
    });
    working->addWidget(stop);
    working->addStretch(1);
    workingRow = row(working, workingGap);
    // These margins belong to the widget and add to those of its layout, which row() has set to
    // zero. The gap below therefore disappears with the row when it is hidden.
    workingRow->setContentsMargins(0, 0, 0, workingBelow);
    column->addWidget(workingRow);

    holdBox = new QWidget;
    auto* holdColumn = new QVBoxLayout(holdBox);
    holdColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holdBox);

    notAnswered = new StyledLabel(&TextStyle::action, MarginStyles::accent);
    notAnswered->setText(QStringLiteral("Not answered"));
    notAnswered->setContentsMargins(0, 0, 0, notAnsweredBelow);
    column->addWidget(notAnswered);
    repliesCount = new StyledLabel(&TextStyle::action, MarginStyles::muted);
    column->addWidget(repliesCount);

    column->addSpacing(0);
    replyBox = new NoteReplyField;
    auto* replyHolder = new QWidget;
    auto* replyColumn = new QVBoxLayout(replyHolder);
    replyColumn->setContentsMargins(0, NoteReplyField::above, 0, NoteReplyField::below);
    replyColumn->addWidget(replyBox);
    column->addWidget(replyHolder);
    // The field only signals; the text is read back in sendReply().
    connect(replyBox, &MarginField::send, this, &MarginNote::sendReply);
    connect(replyBox, &MarginField::cancel, this, [this] {
        if (this->margin) this->margin->escape();
    });
    // Runs after the connection above, since slots are called in the order they were connected:
    // the model escapes first, then the card takes the focus. The reason is not a mouse one, so
    // focusInEvent() turns the keyboard outline on.
    connect(replyBox, &MarginField::cancel, this, [this] { setFocus(Qt::OtherFocusReason); });

    actionsRow = row(new QHBoxLayout, actionGap);
    column->addWidget(actionsRow);

    mark = new ClaudeMark(markSize, false, MarginStyles::accent, this);
    mark->move(0, markTop);

    connect(&margin, &MarginModel::changed, this, [this](MarginModel::Field field) {
        using F = MarginModel::Field;
        // Other model fields, such as the hover this card sets itself, do not cause a refresh.
        if (field == F::focus || field == F::offView || field == F::askFrame) refresh();
    });
    connect(&margin.ledger(), &MarginThreads::changed, this, &MarginNote::refresh);
    if (ReaderSession* session = margin.session())
        connect(&session->highlights(), &SessionHighlights::changed, this, [this](SessionHighlights::Field field) {
            // The highlighted ranges feed isHighlighted(), which helps decide the parts shown.
            if (field == SessionHighlights::Field::ranges) refresh();
        });
    connect(&Typography::shared(), &Typography::changed, this, &MarginNote::refresh);
    refresh();
}

QRectF MarginNote::markFrame() const { return {0, 0, markSize, double(markTop + markSize)}; }

QString MarginNote::draft() const { return replyBox->text(); }

void MarginNote::setRoom(QSize size) {
    if (room == size) return;
    room = size;
    if (messagesScroll) messagesScroll->setLimit(scrollLimit());
}

// No value means that no room has been set yet, so there is no limit to give. A room shorter than
// roomAround gives 0 and not a negative height.
std::optional<double> MarginNote::scrollLimit() const {
    if (!room) return std::nullopt;
    return std::max(0.0, room->height() - roomAround);
}

// Parent layouts ask the card's own layout when it has one, so the card claims a height for
// width only when that layout does.
bool MarginNote::hasHeightForWidth() const { return !asking && layout()->hasHeightForWidth(); }

int MarginNote::heightForWidth(int width) const {
    if (asking) return askingHeight;
    // A card of lines that never wrap has no height for width of its own.
    if (!layout()->hasHeightForWidth()) return layout()->totalSizeHint().height();
    return layout()->totalHeightForWidth(width);
}

std::vector<QWidget*> MarginNote::messageRows() const {
    std::vector<QWidget*> rows;
    // Rows live in the scroll while the card is open and in the plain holder otherwise; before
    // either exists the result is empty.
    const QWidget* holder = messagesScroll ? messagesScroll->content() : messagesPlain;
    if (!holder) return rows;
    for (QWidget* child : holder->findChildren<MarginMessage*>(Qt::FindDirectChildrenOnly))
        rows.push_back(child);
    return rows;
}

std::vector<MarginAction*> MarginNote::actions() const {
    const auto found = actionsRow->findChildren<MarginAction*>(Qt::FindDirectChildrenOnly);
    std::vector<MarginAction*> ordered(found.begin(), found.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    // Before the first layout the row's order is the order they were made in.
    if (!actionsRow->isVisible() || actionsRow->width() == 0) return {found.begin(), found.end()};
    return ordered;
}

// Brings the whole card up to date from the model and may be called at any time. If the thread is
// no longer in the ledger, only body is hidden and the remembered state stays as it was.
void MarginNote::refresh() {
    if (!margin) return;
    const MarginThread* thread = margin->ledger().thread(id);
    if (!thread) {
        body->hide();
        return;
    }
    const MarginFocus& focus = margin->focus();
    shownFold = NoteLook::fold(focus, id);
    const auto* activity = margin->ledger().activityOf(id);
    shownParts = NoteLook::parts(*thread, shownFold, activity, margin->isHighlighted(*thread));

    const bool nowAsking = focus.is<MarginFocus::Asking>();
    // Acts on the change only, so ordinary refreshes leave the height limits alone. A fixed height
    // sets both minimum and maximum, so both are released when asking ends.
    if (nowAsking != asking) {
        asking = nowAsking;
        body->setVisible(!asking);
        if (asking)
            setFixedHeight(askingHeight);
        else {
            setMinimumHeight(0);
            setMaximumHeight(QWIDGETSIZE_MAX);
        }
    }

    guide->setVisible(shownParts.guide.has_value());
    guide->setText(shownParts.guide.value_or(QString()));
    rebuildMessages(*thread);
    // The link refreshes first so that the next line has the last word: the card can hide it here
    // but does not show it.
    changed->refresh();
    if (!shownParts.changedSource) changed->setVisible(false);
    workingRow->setVisible(shownParts.working.has_value());
    workingLabel->setText(shownParts.working.value_or(QString()));
    mark->setWorking(shownParts.working.has_value());
    refreshHold(*thread, activity);
    notAnswered->setVisible(shownParts.notAnswered);
    repliesCount->setVisible(shownParts.replies.has_value());
    repliesCount->setText(shownParts.replies.value_or(QString()));
    // Hides the holder and not just the field, because the space above and below the field belongs
    // to the holder's layout.
    replyBox->parentWidget()->setVisible(shownParts.replyBox);
    actionsRow->setVisible(shownParts.replyBox);
    if (shownParts.replyBox) refreshActions();

    const auto& offView = margin->offView();
    // A card scrolled out above or below the view counts as off view either way.
    const bool off = std::find(offView.above.begin(), offView.above.end(), id) != offView.above.end() ||
                     std::find(offView.below.begin(), offView.below.end(), id) != offView.below.end();
    refreshOpacity(off, margin->isUnderAskBox(id));
    // Must come after the link's refresh, because the description includes the link's label.
    refreshSpoken(*thread);
    // Parts may have come or gone, so the parent layout has to ask for the height again.
    updateGeometry();
    update();
}

// Replaces the message rows only when something they depend on has changed. The key holds the
// messages, fold, staged state, interface size and the ids still fresh; anything new that alters
// how a row is built must join the key, or old rows would stay on screen.
void MarginNote::rebuildMessages(const MarginThread& thread) {
    const bool open = shownFold == NoteFold::open;
    MessagesKey key;
    key.messages = NoteLook::shownMessages(thread, open);
    // A dimmed card shows its first message only.
    if (shownFold == NoteFold::dim && key.messages.size() > 1) key.messages.resize(1);
    key.fold = shownFold;
    key.staged = margin->focus().is<MarginFocus::Larger>();
    key.interfaceSize = Typography::shared().interfaceSize();
    for (const auto& message : key.messages)
        if (margin->ledger().fresh().contains(message.id)) key.fresh.insert(message.id);
    const bool same = shownKey && shownKey->messages == key.messages && shownKey->fold == key.fold &&
                      shownKey->staged == key.staged && shownKey->interfaceSize == key.interfaceSize;
    // A message that stops being fresh has finished inking: it is already at rest.
    if (same && shownKey->fresh.contains(key.fresh)) {
        // Fresh ids may shrink without a rebuild. Going from {a, b} to {a} ends here and keeps the
        // rows, while {a} to {a, c} fails the test and builds them again.
        shownKey->fresh = key.fresh;
        if (messagesScroll)
            messagesScroll->follow(NoteLook::lastLine(thread), NoteLook::replies(thread));
        return;
    }
    // Read before the key is overwritten, since it decides below whether the scroll can be kept.
    const bool wasOpen = shownKey && shownKey->fold == NoteFold::open;
    shownKey = key;

    auto* rows = new QWidget;
    auto* rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    for (const auto& message : key.messages) {
        auto* view = new MarginMessage(*margin, thread, message, shownFold);
        view->setProperty("messageId", message.id);
        rowsColumn->addWidget(view);
    }

    if (open) {
        if (messagesPlain) {
            retire(messagesPlain);
            messagesPlain = nullptr;
        }
        // A card that was already open keeps its scroll and only swaps the content. One that is
        // just opening gets a new scroll with the current limit.
        if (!messagesScroll || !wasOpen) {
            if (messagesScroll) retire(messagesScroll);
            messagesScroll = new NoteScroll(scrollLimit());
            messagesColumn->addWidget(messagesScroll);
        }
        messagesScroll->setContent(rows);
        messagesScroll->follow(NoteLook::lastLine(thread), NoteLook::replies(thread));
        return;
    }
    // Closed and dimmed cards show their rows without a scroll. The pointers are reset because
    // messageRows(), setRoom() and the key handler choose by whether messagesScroll is set.
    if (messagesScroll) retire(messagesScroll);
    messagesScroll = nullptr;
    if (messagesPlain) retire(messagesPlain);
    messagesPlain = rows;
    messagesColumn->addWidget(rows);
}

void MarginNote::refreshHold(const MarginThread&, const MarginThreads::Activity*) {
    // An unchanged hold line keeps its view, so a refresh does not replace it under the user's
    // pointer.
    if (holdShown == shownParts.holdLine) return;
    holdShown = shownParts.holdLine;
    if (hold) retire(hold);
    hold = nullptr;
    if (!holdShown) {
        holdBox->setVisible(false);
        return;
    }
    // The callback holds a guarded model pointer and a copy of the id instead of the card, so it
    // does not depend on the card still existing when it runs.
    QPointer<MarginModel> model = margin;
    const QUuid thread = id;
    hold = new MarginLineView(*holdShown, [model, thread](MarginLine::Answer answer) {
        if (model) model->answer(answer, thread);
    });
    holdBox->layout()->addWidget(hold);
    holdBox->setVisible(true);
}

void MarginNote::refreshActions() {
    // The buttons depend on these three values alone. While they stay equal the existing buttons
    // are kept.
    const ActionsKey wanted{shownParts.highlightTitle, shownParts.pageAction, shownParts.openFigures};
    if (actionsShown == wanted) return;
    actionsShown = wanted;
    auto* actionsLayout = static_cast<QHBoxLayout*>(actionsRow->layout());
    clear(actionsLayout);
    QPointer<MarginModel> model = margin;
    const QUuid thread = id;
    actionsLayout->addWidget(new MarginAction(wanted.highlight, [model, thread] {
        if (model) model->highlightWords(thread);
    }, MarginStyles::coral));
    if (wanted.page)
        actionsLayout->addWidget(new MarginAction(*wanted.page, [model, thread] {
            if (model) model->makePage(thread);
        }));
    if (wanted.figures)
        actionsLayout->addWidget(new MarginAction(QStringLiteral("Open"), [model, thread] {
            if (model) model->openLarger(thread, false);
        }));
    // The stretch takes the spare width, which pushes Dismiss to the far end. clear() removes it
    // along with the buttons, so it is added anew each time.
    actionsLayout->addStretch(1);
    actionsLayout->addWidget(new MarginAction(QStringLiteral("Dismiss"), [model, thread] {
        if (model) model->removeThread(thread);
    }));
}

// Fades the card towards hidden, dimmed or full, with hidden winning over dimmed. The pointer
// passes through as soon as the card is to be hidden, without waiting for the fade.
void MarginNote::refreshOpacity(bool offView, bool underAskBox) {
    const bool hidden = offView || underAskBox;
    setAttribute(Qt::WA_TransparentForMouseEvents, hidden);
    const double target = hidden ? 0.0 : shownFold == NoteFold::dim ? dimOpacity : 1.0;
    // Without this test each refresh would restart a fade already on its way to the same target.
    if (target == opacityTarget) return;
    // Starts from the opacity on screen, so a turn halfway does not jump. If a fade out is
    // interrupted at 0.4 and the target becomes 1, halfway through the new fade the value is 0.4 +
    // 0.6 * 0.5 = 0.7.
    const double from = opacityNow;
    opacityTarget = target;
    // The old fade must stop first, or two animations would write opacityNow in turn.
    if (fading) fading->stop();
    // At full opacity the effect goes, so that figures draw straight to the window.
    auto apply = [this, from, target](double t) {
        opacityNow = from + (target - from) * t;
        WidgetEffect::of(this).setOpacity("shown", opacityNow);
    };
    fading = Motion::play(this, Motion::linear, apply, true);
}

// Builds what a screen reader gets: the guide and messages form the name, the state of the card
// forms the description. The cut to one message on a dimmed card is not applied here.
void MarginNote::refreshSpoken(const MarginThread& thread) {
    QStringList words;
    if (shownParts.guide) words << *shownParts.guide;
    for (const auto& message : NoteLook::shownMessages(thread, shownFold == NoteFold::open))
        words << MarginMessage::spoken(message, thread.kind);
    setAccessibleName(words.join(QStringLiteral(". ")));
    QStringList state;
    state << (shownFold == NoteFold::open ? QStringLiteral("Open note")
                                          : QStringLiteral("Note, press Return to open"));
    if (shownParts.working) state << *shownParts.working;
    if (shownParts.holdLine) state << shownParts.holdLine->text;
    if (shownParts.notAnswered) state << QStringLiteral("Not answered");
    if (shownParts.replies) state << *shownParts.replies;
    if (const QString label = changed->label(); !label.isEmpty()) state << label;
    setAccessibleDescription(state.join(QStringLiteral(", ")));
}

void MarginNote::sendReply() {
    const QString text = replyBox->text();
    // The text is copied out first and the field emptied before the model is told, so draft() is
    // already empty while the reply is handled.
    replyBox->setText(QString());
    if (margin) margin->reply(text, id);
}

void MarginNote::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rule is one pixel wide and centred under the mark, and the lower bound of 0 keeps a card
    // shorter than the two insets from getting a negative height.
    const double middle = markSize / 2.0;
    if (shownFold == NoteFold::open && !asking)
        painter.fillRect(QRectF(middle - 0.5, ruleTop, 1, std::max(0, height() - ruleTop - ruleBottom)),
                         Palette::color(MarginStyles::accent, ruleOpacity));
    if (hasFocus() && keyboardFocus) {
        // The keyboard's place: a quiet outline around the card.
        QPen pen(Palette::color(MarginStyles::accent, 0.45), 1.5);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen reaches 0.75 to each side of its path, so an inset of 0.75 keeps the whole
        // stroke inside the card. On the left the path runs at gutter - 8.25, which leaves 7.5
        // between the stroke and the body.
        painter.drawRoundedRect(QRectF(rect()).adjusted(gutter - 8.25, 0.75, -0.75, -0.75), 6, 6);
    }
}

void MarginNote::enterEvent(QEnterEvent* event) {
    if (margin) margin->setHover(id);
    QWidget::enterEvent(event);
}

void MarginNote::leaveEvent(QEvent* event) {
    // A card that already took the hover keeps it.
    if (margin && margin->hover() == id) margin->setHover(std::nullopt);
    QWidget::leaveEvent(event);
}

void MarginNote::mousePressEvent(QMouseEvent* event) {
    // Remembers only a left press. Accepting the event keeps it from going on to the parent.
    pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void MarginNote::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs both press and release of the left button, with the release inside the card,
    // so dragging off the card cancels it.
    const bool click = pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed = false;
    // Clicks only open a card; on an open one they do nothing.
    if (click && margin && shownFold != NoteFold::open) margin->toggleNote(id);
    event->accept();
}

void MarginNote::keyPressEvent(QKeyEvent* event) {
    if (!margin) return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // The same key works in two steps: it opens a closed card, and on an open one moves into
        // the reply field if that is shown. It is consumed in either case.
        if (shownFold != NoteFold::open)
            margin->toggleNote(id);
        else if (shownParts.replyBox)
            replyBox->setTyping(true);
        return;
    case Qt::Key_Escape:
        margin->escape();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The arrow is consumed only if scrollBy() returns true. Otherwise it reaches the base
        // class, which ignores it and so lets the parent have it.
        if (messagesScroll && messagesScroll->scrollBy(event->key() == Qt::Key_Up ? -40 : 40)) return;
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// Tab or the return from the reply field turns the outline on, and a mouse reason turns it off.
void MarginNote::focusInEvent(QFocusEvent* event) {
    // The window handing its focus back keeps the ring as it was; only keys bring it.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        keyboardFocus = event->reason() != Qt::MouseFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void MarginNote::focusOutEvent(QFocusEvent* event) {
    // keyboardFocus is left as it is, because painting also asks hasFocus(). When the window
    // becomes active again, the outline comes back if it was there before.
    update();
    QWidget::focusOutEvent(event);
}

} // namespace lumera
